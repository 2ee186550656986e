// Any bytes as the settings file: it loads, or SettingsError names the
// file and the key; what loads is a frame time the clock takes.
#include "engine/clock.h"
#include "engine/settings.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/sheikh-settings-fuzz-" + std::to_string(getpid()) + ".json";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  engine::Settings settings;
  try {
    settings = engine::Settings::load_file(path);
  } catch (const engine::SettingsError&) {
    return 0;
  }
  engine::Clock clock;
  clock.set_frame_time(settings.frame_time);  // throws (and stops the run) on a value the file should have refused
  return 0;
}
