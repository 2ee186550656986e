// Outside addresses: only http and https with a host go to the browser; every
// refusal leaves one readable line in the debug log.
#include "engine/links.h"

#include "engine/log.h"

#include <cctype>
#include <cstdio>

namespace engine {
namespace {

bool starts_with_nocase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Why the address is refused, or nullptr when it may be opened.
const char* refusal(const std::string& address) {
  std::size_t start = starts_with_nocase(address, "http://")    ? 7
                      : starts_with_nocase(address, "https://") ? 8
                                                                : 0;
  if (start == 0) return "not an http or https address";
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f) return "spaces or control characters in the address";
  }
  // Host: what lies between the scheme and the path, less any user name and port.
  std::string authority = address.substr(start, address.find_first_of("/?#", start) - start);
  std::size_t at = authority.rfind('@');
  std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host[0] == ':') return "no host in the address";
  return nullptr;
}

// The address as it goes into the log: control characters shown as \xNN so
// that an address can never forge a second log line.
std::string printable(const std::string& address) {
  std::string out;
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

bool LinkOpener::is_allowed(const std::string& address) { return refusal(address) == nullptr; }

bool LinkOpener::open(const std::string& address) {
  if (const char* why = refusal(address)) {
    ++refused_;
    log_.write(std::string("link refused: ") + why + ": " + printable(address));
    return false;
  }
  opened_.push_back(address);
  if (opener_ && !opener_(address)) {
    ++failed_;
    log_.write("the browser could not be opened for " + address);
  }
  return true;
}

}  // namespace engine
