// The objective line: instructions picked out of the mission's subtitle.
#include "platform/objective.h"

#include "engine/scene.h"
#include "engine/ui_rect.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace platform {

namespace {

// Words that start an errand; a line holding one of them tells the player what to do.
constexpr std::array<std::string_view, 26> kErrands = {
    "go",    "get",    "deliver", "drop",  "meet",   "pick",   "place", "kill",  "take",
    "come",  "steal",  "steel",   "fly",   "find",   "bring",  "follow", "reach", "chase",
    "drive", "shoot",  "collect", "escape", "destroy", "protect", "return", "save"};

// The hero's own lines are never his orders.
constexpr std::string_view kHeroSpeaker = "Sheikh";

// "Dealer : line" -> {"Dealer", "line"}; a line without a short speaker in front keeps it all.
std::pair<std::string_view, std::string_view> split_speaker(std::string_view line) {
  const auto colon = line.find(" : ");
  if (colon == std::string_view::npos || colon > 24) return {{}, line};
  return {line.substr(0, colon), line.substr(colon + 3)};
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool is_instruction(std::string_view line) {
  const auto [speaker, words] = split_speaker(line);
  if (speaker == kHeroSpeaker) return false;
  const std::string text = lower(words);
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t j = i;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
    const std::string_view word(text.data() + i, j - i);
    if (!word.empty() && std::find(kErrands.begin(), kErrands.end(), word) != kErrands.end()) return true;
    i = j;
  }
  return false;
}

namespace {
std::string tidy(std::string_view words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    if (c == '.' || c == '!' || c == '?') {
      std::size_t j = i;
      while (j < words.size() && words[j] == c) ++j;
      const std::size_t run = j - i;
      out += c == '.' && run >= 2 ? std::string("...") : std::string(1, c);
      i = j - 1;
      // "Downtown.......A weapon" reads "Downtown... A weapon"; "Mr.Jones" stays.
      if (j < words.size() && words[j] != ' ' && (c != '.' || run >= 2)) out += ' ';
      continue;
    }
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// "Where are you??? Come and meet me." -> {"Where are you???", "Come and meet me."}
std::vector<std::string_view> sentences(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] == '.' || text[i] == '!' || text[i] == '?') {
      while (i < text.size() && (text[i] == '.' || text[i] == '!' || text[i] == '?')) ++i;
      out.push_back(text.substr(start, i - start));
      while (i < text.size() && text[i] == ' ') ++i;
      start = i;
      continue;
    }
    ++i;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}
}  // namespace

std::string objective_text(std::string_view line, std::size_t most) {
  std::string out = tidy(split_speaker(line).second);
  if (out.size() <= most) return out;
  std::string orders;
  for (std::string_view s : sentences(out))
    if (is_instruction(s)) orders += (orders.empty() ? "" : " ") + std::string(s);
  if (!orders.empty()) out = tidy(orders);
  if (out.size() <= most) return out;
  std::size_t cut = out.rfind(' ', most - 3);
  if (cut == std::string::npos || cut == 0) cut = most - 3;
  out = out.substr(0, cut);
  while (!out.empty() && (out.back() == ',' || out.back() == ' ')) out.pop_back();
  return out + "...";
}

Minimap* ObjectiveLine::the_map() {
  if (Minimap* m = map.try_get()) return m;
  Minimap* found = nullptr;
  scene().for_each([&](engine::Object& o) {
    if (!found && !o.destroyed()) found = o.get<Minimap>();
  });
  if (found) map = engine::ComponentRef<Minimap>(found);
  return found;
}

void ObjectiveLine::heard(const std::string& line) {
  if (split_speaker(line).first == kHeroSpeaker) return;
  if (is_instruction(line)) {
    objective_ = objective_text(line);
    break_instructed_ = true;
  }
  if (break_opening_.empty()) break_opening_ = line;
}

void ObjectiveLine::show(const std::string& text) {
  auto* own = object().get<engine::Text>();
  if (own) own->text = text;
  if (auto* plate = object().get<engine::Image>()) plate->color.a = text.empty() ? 0.0f : plateAlpha;
  // The plate fits the words (about 0.6 of the type size a letter), so it
  // never runs under the map or the pause button.
  if (own && object().rect() && !text.empty()) {
    if (width_ <= 0.0f) width_ = object().rect()->size.x;
    engine::UiRect r = *object().rect();
    r.size.x = std::min(width_, 0.6f * own->size * static_cast<float>(text.size()) + 2.0f * own->size);
    object().set_rect(r);
  }
}

void ObjectiveLine::update() {
  // A subtitle switched off is not seen, and so not heard.
  if (const engine::Text* s = subtitle.try_get(); s && s->live() && s->text != last_seen_) {
    last_seen_ = s->text;
    if (!last_seen_.empty()) heard(last_seen_);
  }
  const Minimap* m = the_map();
  const bool playing = m && m->live();
  if (playing && !was_playing_) {
    // Back in free play after a briefing or a cut-scene that gave no order
    // in so many words: its opening line was the briefing.
    if (!break_instructed_ && !break_opening_.empty()) objective_ = objective_text(break_opening_);
    break_opening_.clear();
    break_instructed_ = false;
  }
  if (!playing && was_playing_) {
    break_opening_.clear();
    break_instructed_ = false;
  }
  was_playing_ = playing;
  const bool goal = current_goal(scene()) != nullptr;
  if (!playing) show("");
  else if (!objective_.empty()) show(objective_);
  else show(goal ? fallback : "");
}

void ObjectiveLine::describe(engine::TypeBuilder<ObjectiveLine>& t) {
  t.field("subtitle", &ObjectiveLine::subtitle)
      .field("map", &ObjectiveLine::map)
      .field("fallback", &ObjectiveLine::fallback)
      .field("plateAlpha", &ObjectiveLine::plateAlpha)
      .field("objective", &ObjectiveLine::objective_);
}

void register_objective_types(engine::TypeRegistry& types) { types.add<ObjectiveLine>("ObjectiveLine"); }

}  // namespace platform
