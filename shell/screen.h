// What every menu screen shares: the fade-out through the scene's active
// "Fade", the bare cash number, and reads and writes of the progress store.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/ui.h"

#include <string>

class fadeing;

namespace shell {

using TextRef = engine::ComponentRef<engine::Text>;

// The fader on the first active object named "Fade", looked up now (callers
// never keep one). None is a missing reference: the calling step stops there.
fadeing& active_fader(engine::Component& caller);
// Turns the screen to black: beginfade(3) on the active fader.
void start_fade_out(engine::Component& caller);

int read(engine::Component& caller, const std::string& key);
void write(engine::Component& caller, const std::string& key, int value);
// Sums saturate at the 32-bit limits: a full purse stays full.
void add(engine::Component& caller, const std::string& key, int amount);

// Sets the text to "TotalCash" as a bare decimal number, read afresh.
void show_cash(const TextRef& text, engine::Component& caller);

// Shows or hides an object with its children.
inline void show(const engine::ObjectRef& o) { o->set_active(true); }
inline void hide(const engine::ObjectRef& o) { o->set_active(false); }

}  // namespace shell
