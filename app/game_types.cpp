// Every component type of the game, registered in one place.
#include "app/game_types.h"

#include "camera/camera_types.h"
#include "combat/combat_types.h"
#include "engine/physics/physics.h"
#include "missions/framework/missions_framework_types.h"
#include "missions/missions_types.h"
#include "platform/platform_types.h"
#include "shell/shell_types.h"
#include "vehicles/vehicles_types.h"

// Installs the engine's physics and then the component types of each game area on one engine.
// make_game_engine builds on install_game, so an engine from either way carries the same
// registrations.
void install_game(engine::Engine& engine) {
  engine::install_physics(engine);
  auto& types = engine.types();
  register_platform_types(types);
  register_shell_types(types);
  register_missions_framework_types(types);
  register_missions_types(types);
  register_combat_types(types);
  register_vehicles_types(types);
  register_camera_types(types);
}

std::unique_ptr<engine::Engine> make_game_engine(engine::EngineConfig config) {
  // The compiled-in folder only replaces an empty one, and must be set before config is moved
  // away.
  if (config.content_dir.empty()) config.content_dir = SHEIKH_CONTENT_DIR;
  auto engine = std::make_unique<engine::Engine>(std::move(config));
  install_game(*engine);
  return engine;
}
