// Any bytes as a scene file: the loader either builds the whole scene or
// throws LoadError (anything else escaping is a fault and stops the run);
// a scene that loads then runs a few frames, so its components' hooks run
// on whatever the file set up.
#include "app/game_types.h"
#include "engine/engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
engine::Engine& game() {
  static std::unique_ptr<engine::Engine> engine = [] {
    engine::EngineConfig config;
    config.content_dir = SHEIKH_CONTENT_DIR;  // includes and prefabs resolve in the real content
    return make_game_engine(std::move(config));
  }();
  return *engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    game().load_text("Fuzz", text, "fuzz.json");
  } catch (const engine::LoadError&) {
    return 0;
  }
  game().run_frames(3);
  return 0;
}
