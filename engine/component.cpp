// Component plumbing: context access, enabling, scheduling and routines.
#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

// Requests are passed on to the scene and engine, reached through the owning object; the handle is
// given up on destruction.
Component::~Component() { Slots::remove(handle_); }

Engine& Component::engine() const { return scene().engine(); }
Services& Component::services() const { return engine().services(); }
const std::string& Component::type_name() const { return type_->name; }

void Component::set_enabled(bool enabled) {
  // An unchanged value stops here; otherwise the flag is set first, so the refresh sees the new
  // state.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  scene().refresh_component(*this);
}

void Component::schedule(std::string_view step, double delay) { engine().schedule(*this, step, delay); }

void Component::start_routine(Routine routine) { engine().start_routine(*this, std::move(routine)); }

}  // namespace engine
