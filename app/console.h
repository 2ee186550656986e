// The automation console: one command a line in, one answer a line out
// ("ok", "ok VALUE" with VALUE as JSON, or "error: MESSAGE"). It is how
// tests, scripts and people drive the real game, headless or in the window.
#pragma once

#include "engine/engine.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

class Console {
 public:
  explicit Console(engine::Engine& engine);

  // Runs one command. Errors are answered, never thrown.
  std::string execute(std::string_view line);
  bool quit_requested() const { return quit_; }

  // Extra commands (the window adds "screenshot FILE"). The handler gets the
  // rest of the line and returns the answer.
  using Command = std::function<std::string(std::string_view rest)>;
  void add_command(std::string name, Command command) { extra_[std::move(name)] = std::move(command); }

  // Reads commands until the end of input or "quit"; returns the exit code (0).
  int run(std::istream& in, std::ostream& out);

 private:
  std::string dispatch(std::string_view word, std::string_view rest);

  engine::Engine& engine_;
  std::map<std::string, Command, std::less<>> extra_;
  bool quit_ = false;
};
