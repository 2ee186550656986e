// The sheikh executable: the game in its window, or with --headless the
// automation console.
#include "app/console.h"
#include "app/game_types.h"
#include "app/window_game.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Options {
  bool headless = false;
  std::optional<std::string> store, settings, scene, script, content;
  std::optional<double> frame_time;
};

const char* kUsage =
    "usage: sheikh [--headless] [--store FILE|:memory:] [--settings FILE] [--frame-time S]\n"
    "              [--scene NAME] [--script FILE] [--content DIR]\n";

[[noreturn]] void usage_error(const std::string& message) {
  std::cerr << "sheikh: " << message << "\n" << kUsage;
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--headless") o.headless = true;
    else if (arg == "--store") o.store = value();
    else if (arg == "--settings") o.settings = value();
    else if (arg == "--scene") o.scene = value();
    else if (arg == "--script") o.script = value();
    else if (arg == "--content") o.content = value();
    else if (arg == "--frame-time") {
      const std::string v = value();
      char* end = nullptr;
      const double t = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || !(t > 0) || !std::isfinite(t))
        usage_error("--frame-time needs a positive, finite number of seconds");
      o.frame_time = t;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      usage_error("unknown option " + arg);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  engine::EngineConfig config;
  try {
    if (options.settings) config.settings = engine::Settings::load_file(*options.settings);
    if (options.frame_time) config.settings.frame_time = *options.frame_time;
    config.store = engine::open_store(options.store.value_or(engine::default_store_path()));
  } catch (const std::exception& e) {
    std::cerr << "sheikh: " << e.what() << "\n";
    return 2;
  }
  if (options.content) config.content_dir = *options.content;

  auto game = make_game_engine(std::move(config));
  if (!options.headless) {
    if (!options.script) return play_in_window(*game, options.scene, nullptr, std::cout);
    std::ifstream script(*options.script);
    if (!script) {
      std::cerr << "sheikh: cannot read the script " << *options.script << "\n";
      return 2;
    }
    return play_in_window(*game, options.scene, &script, std::cout);
  }

  try {
    if (options.scene) game->load_now(*options.scene);
    else game->load_now(0);
  } catch (const std::exception& e) {
    std::cerr << "sheikh: cannot open the first scene: " << e.what() << "\n";
    return 2;
  }

  Console console(*game);
  if (options.script) {
    std::ifstream script(*options.script);
    if (!script) {
      std::cerr << "sheikh: cannot read the script " << *options.script << "\n";
      return 2;
    }
    return console.run(script, std::cout);
  }
  return console.run(std::cin, std::cout);
}
