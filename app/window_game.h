// The game in its window: opens at the first scene (or `scene`), played by
// hand, or driven by a script of console commands plus the window's own.
#pragma once

#include "engine/engine.h"

#include <iosfwd>
#include <optional>
#include <string>

// Exit codes: 0 after the window closes or the script ends, 2 when the
// first scene cannot be opened, 3 when there is no display (with one line
// on stderr saying how to run the game without one).
int play_in_window(engine::Engine& game, const std::optional<std::string>& scene, std::istream* script,
                   std::ostream& answers);
