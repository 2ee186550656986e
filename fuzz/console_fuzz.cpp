// Any bytes as console lines, on a real scene: every line is answered with
// one line, "ok..." or "error: ...", and nothing crashes. The first byte
// picks the scene each input starts on, loaded afresh, except the mission
// scene, which is slow to build and is kept from input to input while it
// stays loaded (a fault found there may need the inputs before it). "run"
// and "frames" are checked as the console checks them but run at most a
// few frames, so that one input stays quick.
#include "app/console.h"
#include "app/game_types.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
struct Session {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<Console> console;
};

Session& session() {
  static Session s = [] {
    engine::EngineConfig config;
    config.content_dir = SHEIKH_CONTENT_DIR;
    Session made{make_game_engine(std::move(config)), nullptr};
    made.console = std::make_unique<Console>(*made.engine);
    // A long run would make one input take minutes; the limits are still checked.
    made.console->add_command("run", "run SECONDS", "", [e = made.engine.get()](std::string_view rest) {
      const int frames = console_args::run_frames(rest, e->clock().frame_time());
      e->run_frames(frames < 3 ? frames : 3);
      return std::string("ok");
    });
    // The mission scene is built once and kept, as at the start of an input.
    made.console->add_command("load", "load NAME", "", [e = made.engine.get()](std::string_view rest) {
      if (rest == "Scene1" && e->scene() && e->scene()->name() == rest) return std::string("ok");
      e->load_now(std::string(rest));
      return std::string("ok");
    });
    made.console->add_command("frames", "frames N", "", [e = made.engine.get()](std::string_view rest) {
      const int frames = console_args::frames(rest);
      e->run_frames(frames < 3 ? frames : 3);
      return std::string("ok");
    });
    return made;
  }();
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Session& s = session();
  const auto& scenes = s.engine->build().names();
  const std::string& start = scenes[data[0] % scenes.size()];
  if (!(start == "Scene1" && s.engine->scene() && s.engine->scene()->name() == start)) s.engine->load_now(start);
  s.engine->clock().set_time_scale(1.0);
  s.engine->input().clear();
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (!rest.empty()) {
    const auto nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    const std::string answer = s.console->execute(line);
    const bool one_line = answer.find('\n') == std::string::npos;
    const bool answered = answer.rfind("ok", 0) == 0 || answer.rfind("error: ", 0) == 0;
    if (!one_line || !answered) std::abort();
  }
  return 0;
}
