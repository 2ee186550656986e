// Every component type of the game, registered in one place, and the scene
// systems every scene gets.
#pragma once

#include "engine/engine.h"

#include <memory>

// Registers the game's component types and scene systems on an engine.
void install_game(engine::Engine& engine);

// An engine over the game's content, with every type installed.
std::unique_ptr<engine::Engine> make_game_engine(engine::EngineConfig config);
