// The probe journal.
#include "tests/engine/probe.h"

namespace test {
std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace test
