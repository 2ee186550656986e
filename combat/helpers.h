// What the combat scripts share: copies of effect and bullet templates made
// where a transform stands, the single push that sends a bullet on its way,
// and showing and hiding objects.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"

#include <glm/vec3.hpp>

namespace combat {

// A copy of `tpl` at `at`'s world position and rotation, at the scene root.
// An empty template or a template that cannot be had stops the caller's step.
engine::Object& spawn(engine::Component& caller, const engine::Template& tpl, const engine::Object& at);

// One application of `force` (the engine's default force mode: it acts over
// the next physics step) to the body at the root of `bullet`. A template
// without a body stops the caller's step.
void push(engine::Object& bullet, const glm::vec3& force);

// Shows or hides an object with its children; an empty or dead reference
// stops the caller's step.
inline void show(const engine::ObjectRef& o) { o->set_active(true); }
inline void hide(const engine::ObjectRef& o) { o->set_active(false); }

}  // namespace combat
