// The message line: a message, its time on screen and its fade.
#include "platform/message_line.h"

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/links.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_rect.h"

#include <algorithm>

namespace platform {

namespace {
// "https://www.example.com/x" -> "www.example.com", for the player to read.
std::string host_of(const std::string& address) {
  // Without a scheme the host is taken from the beginning of the text.
  const auto start = address.find("://");
  std::string host = address.substr(start == std::string::npos ? 0 : start + 3);
  // The path is cut before the search for '@', so one inside the path cannot be taken for the end
  // of a user name: "user@host/a@b" becomes "user@host", then "host".
  host = host.substr(0, host.find_first_of("/?#"));
  if (const auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  return host;
}
}  // namespace

void MessageLine::awake() {
  // The text's own colour is kept because paint scales its alpha; scaling the painted value again
  // would make the fade compound.
  if (const auto* text = object().get<engine::Text>()) text_color_ = text->color;
  // Only links opened from now on are news.
  const engine::LinkOpener& links = services().links;
  links_opened_ = links.opened().size();
  links_refused_ = links.refused();
  links_failed_ = links.failed();
  paint();
}

void MessageLine::show(const std::string& text) {
  message_ = text;
  // An empty text takes the line off the screen at once.
  left_ = text.empty() ? 0.0f : seconds;
  paint();
}

void MessageLine::watch_links() {
  const engine::LinkOpener& links = services().links;
  // A refusal or a failure is the last word on that press.
  if (links.opened().size() > links_opened_) show("Opening " + host_of(links.opened().back()) + " in your browser");
  if (links.failed() > links_failed_) show("The browser could not be opened");
  if (links.refused() > links_refused_) show("That link cannot be opened");
  // Catching up with the counts reports each change once; of several links opened between two
  // updates, the latest is named.
  links_opened_ = links.opened().size();
  links_refused_ = links.refused();
  links_failed_ = links.failed();
}

void MessageLine::update() {
  watch_links();
  if (left_ > 0.0f) {
    // The floor at exactly 0 is what lets the next test clear the message.
    left_ = std::max(0.0f, left_ - static_cast<float>(engine().clock().frame_time()));
    if (left_ == 0.0f) message_.clear();
  }
  paint();
}

void MessageLine::paint() {
  // Full strength until the time left drops below fade, then a straight fall: with fade 1 and 0.25
  // s left, a quarter shows. The lower bound keeps a fade of 0 from dividing by zero.
  const float shown = message_.empty() ? 0.0f : std::clamp(left_ / std::max(fade, 1e-3f), 0.0f, 1.0f);
  if (auto* text = object().get<engine::Text>()) {
    text->text = message_;
    text->color = text_color_;
    text->color.a = text_color_.a * shown;
    // The plate fits the words (a letter is about 0.6 of the type size wide).
    if (object().rect() && !message_.empty()) {
      // The first width found is kept as the upper limit; reading it afresh would let a short
      // message narrow the plate for longer ones.
      if (width_ <= 0.0f) width_ = object().rect()->size.x;
      engine::UiRect r = *object().rect();
      // Ten letters at size 20 need 120, plus 40 for the margins, so 160 unless width_ is less.
      r.size.x = std::min(width_, 0.6f * text->size * static_cast<float>(message_.size()) + 2.0f * text->size);
      object().set_rect(r);
    }
  }
  if (auto* plate = object().get<engine::Image>()) plate->color.a = plateAlpha * shown;
}

void MessageLine::describe(engine::TypeBuilder<MessageLine>& t) {
  t.field("seconds", &MessageLine::seconds)
      .field("fade", &MessageLine::fade)
      .field("plateAlpha", &MessageLine::plateAlpha)
      .field("message", &MessageLine::message_)
      .handler("show", &MessageLine::show);
}

bool show_message(const engine::Scene& scene, const std::string& text) {
  MessageLine* line = nullptr;
  scene.for_each([&](engine::Object& o) {
    // Once a line is found the remaining objects are passed over, so the first live one in the
    // scene's order gets the text.
    if (line || !o.active() || o.destroyed()) return;
    if (auto* m = o.get<MessageLine>(); m && m->live()) line = m;
  });
  if (line) line->show(text);
  return line != nullptr;
}

void register_message_types(engine::TypeRegistry& types) { types.add<MessageLine>("MessageLine"); }

}  // namespace platform
