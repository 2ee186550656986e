// The recorder's file and the playback that follows it frame for frame.
#include "app/replay.h"

#include "app/console.h"
#include "app/game_types.h"
#include "app/state_hash.h"
#include "engine/ui.h"

#include <charconv>
#include <stdexcept>

namespace {

// Writes a session down as text lines and drives a fresh engine through them again. The recorder
// puts out a header, then one stamped line per input as the engine's journal calls its sink, and
// closes with the frame count and state hash. Playback follows the same order: the header fills a
// config and a store list, the engine is built and the scene opened, and each input waits until
// the frames before it have run. The end line runs the last frames, and the hash is taken then.
constexpr const char* kMagic = "sheikh-replay 1";

// Splits at the first space only, so "store KEY 3" gives "store" and "KEY 3". The parts are views
// into the caller's text and go stale once that text changes.
std::pair<std::string_view, std::string_view> first_word(std::string_view s) {
  const auto space = s.find(' ');
  if (space == std::string_view::npos) return {s, {}};
  return {s.substr(0, space), s.substr(space + 1)};
}

template <class T>
bool parse(std::string_view s, T& out) {
  // The number must fill the whole text: "12" passes, while "12x" and an empty text fail.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool parse_hash(std::string_view s, std::uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return ec == std::errc() && p == s.data() + s.size() && s.size() == 16;
}

}  // namespace

Recorder::Recorder(engine::Engine& engine, const std::string& path, const std::string& first_scene)
    : engine_(engine), path_(path), out_(path, std::ios::trunc) {
  if (!out_) throw std::runtime_error("cannot write the recording " + path);
  out_ << kMagic << "\n";
  out_ << "setting vehicle_enter_exit_key " << engine.settings().vehicle_enter_exit_key << "\n";
  out_ << "setting frame_time " << engine::InputJournal::exact(engine.clock().frame_time()) << "\n";
  for (const auto& [key, value] : store_contents(engine.store())) out_ << "store " << key << " " << value << "\n";
  out_ << "scene " << first_scene << "\n";
  // The sink holds this recorder's address, so it must be taken off before the recorder goes;
  // finish() and the destructor both see to that.
  engine.journal().set_sink([this](long long frame, std::string_view line) { out_ << frame << " " << line << "\n"; });
}

Recorder::~Recorder() {
  // After finish() the sink is already off, and one set since then by other code is left alone.
  if (!finished_) engine_.journal().set_sink(nullptr);
}

std::uint64_t Recorder::finish() {
  // Taken off first, so no input can land after the end line.
  engine_.journal().set_sink(nullptr);
  const std::uint64_t hash = state_hash(engine_);
  if (!finished_) out_ << "end " << engine_.clock().frame_count() << " " << hash_text(hash) << "\n";
  // Flushed before the check below, so a write that fails only when the buffer empties is still
  // reported.
  out_.flush();
  finished_ = true;
  if (!out_) throw std::runtime_error("cannot write the recording " + path_);
  return hash;
}

ReplayResult play_replay(const std::string& path, const std::string& content_dir) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the replay " + path);
  int number = 0;
  std::string line;
  // Returns the error instead of throwing it, and reads the line number at the time of the call.
  auto fail = [&](const std::string& what) -> std::runtime_error {
    return std::runtime_error(path + ":" + std::to_string(number) + ": " + what);
  };
  // Blank lines are skipped but still counted, which keeps the numbers in errors true to the file.
  auto next = [&]() {
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) return true;
    }
    return false;
  };
  if (!next() || line != kMagic) throw fail("not a replay (it does not begin with \"" + std::string(kMagic) + "\")");

  // The header: settings, store, first scene.
  engine::EngineConfig config;
  config.content_dir = content_dir;
  std::vector<std::pair<std::string, int>> store;
  std::string scene;
  while (scene.empty()) {
    if (!next()) throw fail("the replay ends before its scene line");
    auto [word, rest] = first_word(line);
    if (word == "setting") {
      auto [name, value] = first_word(rest);
      if (name == "vehicle_enter_exit_key") config.settings.vehicle_enter_exit_key = std::string(value);
      else if (name == "frame_time") {
        // Written as a negated comparison so that "nan", which parses as a number, is refused too.
        if (!parse(value, config.settings.frame_time) || !(config.settings.frame_time > 0))
          throw fail("a frame time is a positive number");
      } else throw fail("unknown setting " + std::string(name));
    } else if (word == "store") {
      auto [key, value] = first_word(rest);
      int v = 0;
      if (key.empty() || !parse(value, v)) throw fail("expected store KEY VALUE");
      store.emplace_back(std::string(key), v);
    } else if (word == "scene") {
      if (rest.empty()) throw fail("expected scene NAME");
      scene = std::string(rest);
    } else {
      throw fail("expected a setting, a store entry or the scene");
    }
  }

  config.store = engine::make_memory_store();
  auto game = make_game_engine(std::move(config));
  // The entries go in before the scene loads, so it opens on the progress the recorded session
  // had.
  for (const auto& [key, value] : store) game->store().write_int(key, value);
  try {
    game->load_now(scene);
  } catch (const std::exception& e) {
    throw fail(std::string("cannot open the scene: ") + e.what());
  }
  Console console(*game);

  auto run_to = [&](long long frame) {
    // Stamps may repeat but not fall. From frame 0, a stamp of 3 runs three frames; a second input
    // stamped 3 runs none and follows at once.
    if (frame < game->clock().frame_count()) throw fail("frames out of order");
    while (game->clock().frame_count() < frame) game->frame();
  };
  auto button = [&](std::string_view at) -> engine::Button& {
    engine::Object* o = game->scene()->at_path(at);
    auto* b = o && !o->destroyed() ? o->get<engine::Button>() : nullptr;
    if (!b) throw fail("no button at " + std::string(at) + ": the game has parted from the recording");
    return *b;
  };

  ReplayResult result;
  while (true) {
    if (!next()) throw fail("the replay ends without its end line");
    auto [stamp, input] = first_word(line);
    if (stamp == "end") {
      auto [frames, hash] = first_word(input);
      if (!parse(frames, result.frames) || !parse_hash(hash, result.recorded)) throw fail("expected end FRAMES HASH");
      run_to(result.frames);
      break;
    }
    long long frame = 0;
    if (!parse(stamp, frame)) throw fail("expected FRAME INPUT or the end line");
    run_to(frame);
    auto [word, rest] = first_word(input);
    if (word == "dt") {
      double dt = 0;
      if (!parse(rest, dt) || !(dt > 0)) throw fail("a frame time is a positive number");
      game->clock().set_frame_time(dt);
    } else if (word == "screen") {
      auto [w, h] = first_word(rest);
      float width = 0, height = 0;
      if (!parse(w, width) || !parse(h, height)) throw fail("expected screen W H");
      game->set_screen_size(width, height);
    } else if (word == "slide") {
      // Split at the last space, since a path may hold spaces: "/My Menu/Bar 0.5" gives "/My
      // Menu/Bar" and 0.5.
      const auto space = rest.rfind(' ');
      float value = 0;
      if (space == std::string_view::npos || !parse(rest.substr(space + 1), value)) throw fail("expected slide PATH V");
      engine::Object* o = game->scene()->at_path(rest.substr(0, space));
      auto* slider = o ? o->get<engine::Slider>() : nullptr;
      if (!slider) throw fail("no slider at " + std::string(rest.substr(0, space)));
      slider->set_value(value);
    } else if (word == "press") {
      // A press the player made is replayed as it was, even on a button that a
      // console would no longer offer (a release after the button went away).
      button(rest).click();
    } else if (word == "down") {
      button(rest).pointer_down();
    } else if (word == "up") {
      button(rest).pointer_up();
    } else {
      // The console gets the whole input, command word included. Its answer is not read, so a
      // command that goes differently shows up only through later lines or the hash.
      console.execute(input);
    }
  }
  result.hash = state_hash(*game);
  result.scene = game->scene() ? game->scene()->name() : std::string();
  return result;
}
