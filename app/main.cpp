// The sheikh executable: the game in its window, or with --headless the
// automation console. It finds its content, settings and store the way an
// installed Linux game does, so it starts the same from any folder.
#include "app/autoplay/autoplayer.h"
#include "app/console.h"
#include "app/game_types.h"
#include "app/replay.h"
#include "app/state_hash.h"
#include "app/window_game.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns the command line into one session of the game and its exit code. parse fills Options,
// find_content settles the content folder, and main then either plays a replay or builds one
// engine from the settings and the store. The window, the autoplayer or the console drives that
// engine. With --record a Recorder is created before the first scene loads, and the session's code
// passes through the finish lambda, which closes the recording. A bad command line ends the
// process in usage_error, so later code can rely on checked options.
struct Options {
  bool headless = false;
  std::optional<std::string> store, settings, scene, script, content, record, replay;
  std::optional<double> frame_time;
  std::optional<std::pair<int, int>> autoplay;  // the first and last mission
};

// Every option with its value's name and its line of --help; the usage and
// the help are both made from this table.
struct OptionInfo {
  const char* name;
  const char* value;  // empty for a flag
  const char* help;
};
// parse does not read this table: a new option needs a branch there as well as a row here.
constexpr OptionInfo kOptions[] = {
    {"--headless", "", "no window: console commands on stdin, one answer a line"},
    {"--script", "FILE", "read console commands from FILE (in the window too)"},
    {"--scene", "NAME", "start at scene NAME, not at the first of the build"},
    {"--store", "FILE", "the progress store file; :memory: keeps nothing"},
    {"--settings", "FILE", "read the settings from FILE, not from the default"},
    {"--frame-time", "S", "seconds a frame in the console and scripts (1/60)"},
    {"--content", "DIR", "read build.json, scenes and pictures from DIR"},
    {"--autoplay", "[FROM [TO]]", "play missions FROM..TO (1..20) headless, as a player"},
    {"--record", "FILE", "write every input of the session to FILE"},
    {"--replay", "FILE", "play a recording back headless; check its state hash"},
    {"--version", "", "print the version and exit"},
    {"--help", "", "print this help and exit (also -h)"},
};

std::string usage() {
  std::string text = "usage: sheikh";
  std::size_t column = text.size();
  for (const OptionInfo& o : kOptions) {
    std::string item = std::string(" [") + o.name + (*o.value ? std::string(" ") + o.value : "") + "]";
    // Items are never split: at column 70 an item of 9 characters would reach 79, so it moves to a
    // new line.
    if (column + item.size() > 78) {
      text += "\n             ";
      // The 13 spaces match the length of "usage: sheikh", and each item brings its own leading
      // space, so the brackets line up.
      column = 13;
    }
    text += item;
    column += item.size();
  }
  return text + "\n";
}

// std::exit skips the destructors of local objects, which does no harm here because parse and
// find_content call this before the engine exists.
[[noreturn]] void usage_error(const std::string& message) {
  std::cerr << "sheikh: " << message << "\n" << usage() << "Try 'sheikh --help' for more.\n";
  std::exit(2);
}

// "$XDG_CONFIG_HOME/sheikh/settings.json", else under "$HOME/.config"; like
// the store's folder, a relative XDG value is ignored so the file does not
// move with the working folder.
std::optional<std::string> default_settings_path() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/sheikh/settings.json";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/sheikh/settings.json";
  // Without a path main keeps the settings a fresh EngineConfig has, and the help prints "none".
  return std::nullopt;
}

bool holds_content(const std::string& dir) {
  // With the error code a missing or unreadable folder counts as holding no content instead of
  // throwing.
  std::error_code ec;
  return fs::is_regular_file(fs::path(dir) / "build.json", ec);
}

// The installed content beside the executable's folder (bin/../share/sheikh),
// found through /proc so that neither the working folder nor PATH matters.
std::optional<std::string> installed_content_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  // Folds the ".." by text alone, without asking whether the folder exists: /usr/bin/sheikh with
  // ../share/sheikh gives /usr/share/sheikh.
  return (exe.parent_path() / SHEIKH_INSTALLED_CONTENT).lexically_normal().string();
}

// The places a build looks for its content when no --content is given: the
// installed content, then the source tree a developer's build was made from.
std::vector<std::string> content_places() {
  std::vector<std::string> places;
  if (auto installed = installed_content_dir()) places.push_back(*installed);
  places.push_back(SHEIKH_CONTENT_DIR);
  return places;
}

// Returns the first place that holds a build.json, or nothing. The help uses it too, so it must
// not exit when there is none, as find_content does.
std::optional<std::string> located_content() {
  for (const std::string& dir : content_places())
    if (holds_content(dir)) return dir;
  return std::nullopt;
}

// --content wins over the places the build knows of.
std::string find_content(const std::optional<std::string>& given) {
  if (given) {
    // A wrong --content is an error, not a reason to fall back: the player would otherwise run
    // other content than the one asked for.
    if (!holds_content(*given)) usage_error("--content " + *given + ": no build.json there");
    return *given;
  }
  if (auto found = located_content()) return *found;
  std::string looked;
  for (const std::string& dir : content_places()) looked += (looked.empty() ? "" : ", ") + dir;
  std::cerr << "sheikh: cannot find the game's content (looked in " << looked << "); give it with --content DIR\n";
  std::exit(2);
}

void print_help() {
  std::cout << usage() << "\nSheikh, a story-driven third-person crime game set in Dubai. Without options\n"
            << "it opens the game in a window; with --headless it reads console commands.\n\n";
  for (const OptionInfo& o : kOptions) {
    std::string left = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : "");
    // Pads the left column to 20 characters but keeps at least one space: "  --autoplay [FROM
    // [TO]]" is 24 long and grows to 25.
    left.resize(std::max<std::size_t>(left.size() + 1, 20), ' ');
    std::cout << left << o.help << "\n";
  }
  std::string store = "none: neither XDG_DATA_HOME nor HOME is set";
  // When there is no default store path the text above stays, and the rest of the help still
  // prints.
  try {
    store = engine::default_store_path();
  } catch (const std::exception&) {
  }
  const auto settings = default_settings_path();
  std::cout << "\nFiles:\n"
            << "  progress store  " << store << "\n"
            << "                  ($XDG_DATA_HOME/sheikh/, else ~/.local/share/sheikh/)\n"
            << "  settings        "
            << (settings ? *settings + " (read when it exists)" : "none: neither XDG_CONFIG_HOME nor HOME is set") << "\n"
            << "                  ($XDG_CONFIG_HOME/sheikh/, else ~/.config/sheikh/)\n"
            << "  content         " << located_content().value_or("not found") << "\n"
            << "\nExit status: 0 when the game or the console ends, 2 for a bad command line,\n"
            << "store, settings file or scene, 3 when there is no display for the window.\n";
}

// Goes through the arguments once from the left; value() and the --autoplay loop move i past what
// they take. A repeated option keeps its last value. --help and --version exit as soon as they are
// reached, so nothing after them is checked.
Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // "--store=FILE" reads as "--store FILE".
    std::optional<std::string> attached;
    // Only the first "=" splits, so "--store=a=b" gives the value "a=b". Arguments that do not
    // start with "--" are left whole.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      attached = arg.substr(eq + 1);
      arg.resize(eq);
    }
    auto value = [&]() -> std::string {
      // An attached value wins even when empty: "--store=" gives an empty string and does not take
      // the next argument.
      if (attached) return *attached;
      if (i + 1 >= argc) usage_error(arg + " needs a value");
      return argv[++i];
    };
    auto flag = [&]() {
      if (attached) usage_error(arg + " takes no value");
    };
    if (arg == "--headless") flag(), o.headless = true;
    else if (arg == "--store") o.store = value();
    else if (arg == "--settings") o.settings = value();
    else if (arg == "--scene") o.scene = value();
    else if (arg == "--script") o.script = value();
    else if (arg == "--content") o.content = value();
    else if (arg == "--record") o.record = value();
    else if (arg == "--replay") o.replay = value();
    else if (arg == "--autoplay") {
      // The numbers come as separate arguments, so "--autoplay=3" is refused.
      flag();
      // Up to two mission numbers may follow.
      int range[2] = {1, 20};
      // Counts the numbers taken and is the slot of the next one: none leaves 1 to 20, "5" gives 5
      // to 20, and "5 9" gives 5 to 9.
      int given = 0;
      while (given < 2 && i + 1 < argc) {
        const std::string next = argv[i + 1];
        int n = 0;
        auto [p, ec] = std::from_chars(next.data(), next.data() + next.size(), n);
        // Anything that is not wholly a number ends the range and stays for the outer loop: in
        // "--autoplay 3 --store FILE" the loop stops at --store.
        if (ec != std::errc() || p != next.data() + next.size()) break;
        if (n < 1 || n > 20) usage_error("--autoplay takes missions 1 to 20, not " + next);
        range[given++] = n;
        ++i;
      }
      if (given == 1) range[1] = 20;
      if (range[0] > range[1]) usage_error("--autoplay " + std::to_string(range[0]) + " " + std::to_string(range[1]) +
                                           ": the first mission comes after the last");
      o.autoplay = std::make_pair(range[0], range[1]);
    }
    else if (arg == "--frame-time") {
      const std::string v = value();
      char* end = nullptr;
      const double t = std::strtod(v.c_str(), &end);
      // Text after the number is refused, so "1/60" fails and has to be written as a decimal. !(t
      // > 0) also catches NaN, for which every comparison is false, and isfinite catches infinity.
      if (end == v.c_str() || *end != '\0' || !(t > 0) || !std::isfinite(t))
        usage_error("--frame-time needs a positive number of seconds");
      o.frame_time = t;
    } else if (arg == "--help" || arg == "-h") {
      flag();
      print_help();
      std::exit(0);
    } else if (arg == "--version") {
      flag();
      std::cout << "sheikh " << SHEIKH_VERSION << "\n";
      std::exit(0);
    } else {
      usage_error("unknown option " + arg);
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (o.replay && (o.record || o.autoplay || o.script || o.scene || o.store))
    usage_error("--replay plays the recording alone (no --record, --autoplay, --script, --scene or --store)");
  if (o.autoplay && (o.script || o.scene)) usage_error("--autoplay starts at the splash and takes no --script or --scene");
  return o;
}

// The first scene a session opens.
std::string first_scene(const engine::Engine& game, const Options& options) {
  if (options.scene) return *options.scene;
  // front() on an empty list is undefined, so a build without scenes gives an empty name.
  return game.build().names().empty() ? std::string() : game.build().names().front();
}

int replay(const std::string& path, const std::string& content) {
  try {
    const ReplayResult r = play_replay(path, content);
    std::cout << "replay " << path << ": " << r.frames << " frames, ending in " << r.scene << ", state hash "
              << hash_text(r.hash)
              << (r.same() ? ", as recorded\n" : ", recorded " + hash_text(r.recorded) + ": the game has changed\n");
    // 1 means the replay ran but ended in another state; 2, below, means it could not be played.
    return r.same() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "sheikh: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  engine::EngineConfig config;
  config.content_dir = find_content(options.content);
  // A replay brings its own settings and store and never touches the player's.
  if (options.replay) return replay(*options.replay, config.content_dir);
  std::unique_ptr<engine::Engine> game;
  try {
    // A file named with --settings is loaded without first asking whether it exists. The default
    // one is read only when it is there, so a first run starts without it.
    if (options.settings) {
      config.settings = engine::Settings::load_file(*options.settings);
    } else if (auto path = default_settings_path()) {
      std::error_code ec;
      if (fs::exists(*path, ec)) config.settings = engine::Settings::load_file(*path);
    }
    // Set after the file is loaded, so the command line wins over the settings file.
    if (options.frame_time) config.settings.frame_time = *options.frame_time;
    // The autoplayer plays on a store of its own unless it is given one:
    // a playtest must not change the player's progress.
    const std::string store = options.store.value_or(options.autoplay ? ":memory:" : engine::default_store_path());
    config.store = engine::open_store(store);
    game = make_game_engine(std::move(config));
  } catch (const std::exception& e) {
    std::cerr << "sheikh: " << e.what() << "\n";
    return 2;
  }
  // Done before the recorder is created and the scene is loaded, so both start from the prepared
  // store.
  if (options.autoplay) prepare_autoplay_store(game->store(), options.autoplay->first);

  // Declared after game, so it is destroyed before the engine it was given.
  std::unique_ptr<Recorder> recorder;
  if (options.record) {
    try {
      // No scene is open yet, so the recorder is told the name of the one the session will start
      // in.
      recorder = std::make_unique<Recorder>(*game, *options.record, first_scene(*game, options));
    } catch (const std::exception& e) {
      std::cerr << "sheikh: " << e.what() << "\n";
      return 2;
    }
  }
  // The session's end: the recording gets its frames and state hash.
  auto finish = [&](int code) {
    if (!recorder) return code;
    try {
      const std::uint64_t hash = recorder->finish();
      // Goes to stderr because stdout carries the console's answers, one a line.
      std::cerr << "sheikh: recorded " << game->clock().frame_count() << " frames to " << recorder->path()
                << ", state hash " << hash_text(hash) << "\n";
    } catch (const std::exception& e) {
      std::cerr << "sheikh: " << e.what() << "\n";
      // A failed recording turns success into 2 but does not hide an earlier failure: 0 becomes 2,
      // while 3 stays 3.
      return code == 0 ? 2 : code;
    }
    return code;
  };

  // --autoplay implies headless, so only a session with neither option opens the window.
  if (!options.headless && !options.autoplay) {
    // The scene is handed on, not loaded here; the null pointer stands for no script.
    if (!options.script) return finish(play_in_window(*game, options.scene, nullptr, std::cout));
    std::ifstream script(*options.script);
    if (!script) {
      std::cerr << "sheikh: cannot read the script " << *options.script << "\n";
      return 2;
    }
    return finish(play_in_window(*game, options.scene, &script, std::cout));
  }

  try {
    // Loaded before the console or the autoplayer starts, so the first command already finds a
    // scene. parse refuses --scene with --autoplay, so the autoplayer starts from scene 0.
    if (options.scene) game->load_now(*options.scene);
    else game->load_now(0);
  } catch (const std::exception& e) {
    std::cerr << "sheikh: cannot open the first scene: " << e.what() << "\n";
    return 2;
  }

  Console console(*game);
  if (options.autoplay) {
    Autoplayer player(*game, console, std::cout);
    // play runs to its end before finish is called, so the recorded state hash is that of the
    // session's last state.
    return finish(player.play(options.autoplay->first, options.autoplay->second));
  }
  if (options.script) {
    std::ifstream script(*options.script);
    if (!script) {
      std::cerr << "sheikh: cannot read the script " << *options.script << "\n";
      return 2;
    }
    return finish(console.run(script, std::cout));
  }
  // Reads until the input ends or a "quit" arrives, and only then closes the recording.
  return finish(console.run(std::cin, std::cout));
}
