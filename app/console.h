// The automation console: one command a line in, one answer a line out
// ("ok", "ok VALUE" with VALUE as JSON, or "error: MESSAGE"). It is how
// tests, scripts and people drive the real game, headless or in the window.
// Its commands live in one table (word, usage, what it answers, function),
// which `help` lists and the README's table is checked against.
#pragma once

#include "engine/engine.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The numbers commands take, each checked against its limit: a value outside
// is an error that names the limit, and nothing changes. The window's own
// commands use the same checks.
namespace console_args {
inline constexpr int kMaxFrames = 36000;            // one command runs at most 10 minutes at 60 fps
inline constexpr double kMaxTimeScale = 100.0;
inline constexpr double kMaxCoordinate = 100000.0;  // metres in the world, pixels on the screen
inline constexpr double kMaxDegrees = 36000.0;      // a hundred turns
// A finite number.
double number(std::string_view text);
// "frames N": a whole number from 0 to kMaxFrames.
int frames(std::string_view text);
// "run SECONDS": the whole frames of that many seconds at the frame time, at most kMaxFrames.
int run_frames(std::string_view seconds, double frame_time);
// A position's coordinate, within +-kMaxCoordinate.
double coordinate(std::string_view text);
// An angle in degrees, within +-kMaxDegrees.
double angle(std::string_view text);
}  // namespace console_args

class Console {
 public:
  // A command gets the rest of the line and returns the answer; what it
  // throws is answered as "error: MESSAGE".
  using Command = std::function<std::string(std::string_view rest)>;
  struct Entry {
    std::string word;   // the first word of the line
    std::string usage;  // "load NAME"; several forms are separated by ", "
    std::string does;   // what it answers, for `help` and the README
    Command run;
  };

  explicit Console(engine::Engine& engine);

  // Runs one command. Errors are answered, never thrown.
  std::string execute(std::string_view line);
  bool quit_requested() const { return quit_; }

  // Adds a command, or replaces the one with that word in its place in the
  // table (the window runs `run` and `frames` in its own frames).
  void add_command(std::string word, std::string usage, std::string does, Command command);
  const std::vector<Entry>& commands() const { return commands_; }
  // The table as Markdown rows, "| `usage` | does |", the way the README shows it.
  std::string markdown_table() const;

  // Reads commands until the end of input or "quit"; returns the exit code (0).
  int run(std::istream& in, std::ostream& out);

 private:
  void add_builtin_commands();

  engine::Engine& engine_;
  std::vector<Entry> commands_;
  bool quit_ = false;
};
