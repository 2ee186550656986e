// The debug log: diagnostic lines that nothing in the game reads. Kept in
// memory for the console's `log` command; echoed to stderr when SHEIKH_LOG=1.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace engine {

class DebugLog {
 public:
  DebugLog();
  void write(std::string line);
  // Lines written since the previous call.
  std::vector<std::string> take_new();
  const std::deque<std::string>& lines() const { return lines_; }
  bool contains(const std::string& needle) const;

 private:
  static constexpr std::size_t kMaxLines = 10000;
  std::deque<std::string> lines_;
  std::size_t unread_ = 0;
  bool echo_ = false;
};

}  // namespace engine
