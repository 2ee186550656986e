// The debug log: a bounded in-memory list of lines, optionally echoed to stderr.
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

DebugLog::DebugLog() {
  const char* env = std::getenv("SHEIKH_LOG");
  echo_ = env && std::strcmp(env, "1") == 0;
}

void DebugLog::write(std::string line) {
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(std::move(line));
  if (lines_.size() > kMaxLines) lines_.pop_front();
  // Unread lines that fell off the front are gone; never count past what is kept.
  unread_ = std::min(unread_ + 1, lines_.size());
}

std::vector<std::string> DebugLog::take_new() {
  std::vector<std::string> fresh(lines_.end() - static_cast<std::ptrdiff_t>(unread_), lines_.end());
  unread_ = 0;
  return fresh;
}

bool DebugLog::contains(const std::string& needle) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& line) { return line.find(needle) != std::string::npos; });
}

}  // namespace engine
