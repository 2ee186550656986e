// Opens outside addresses in the device's browser. Only http and https
// addresses are ever passed on; anything else is refused with a log line.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class DebugLog;

class LinkOpener {
 public:
  explicit LinkOpener(DebugLog& log) : log_(log) {}

  // The window installs the system opener, which says whether the browser
  // could be started; headless there is none and the address is only recorded.
  void set_system_opener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

  // True when the address was accepted (and recorded in opened()), whether
  // or not the system then managed to open it.
  bool open(const std::string& address);

  // Accepts "http://" or "https://" (scheme in any case) followed by a
  // non-empty host and no spaces or control characters.
  static bool is_allowed(const std::string& address);

  const std::vector<std::string>& opened() const { return opened_; }
  // Addresses refused, and accepted ones the system could not open, so far.
  int refused() const { return refused_; }
  int failed() const { return failed_; }

 private:
  DebugLog& log_;
  std::function<bool(const std::string&)> opener_;
  std::vector<std::string> opened_;
  int refused_ = 0;
  int failed_ = 0;
};

}  // namespace engine
