// Steps and knocks.
#include "platform/sounds.h"

#include "engine/engine.h"
#include "engine/physics/body.h"
#include "platform/hero.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace platform {

// ---- footsteps ----

void Footsteps::awake() { hero_ = object().get<HeroController>(); }

// Adds up the distance walked from speed and frame time, and plays at most one step per update
// once a stride is covered.
void Footsteps::update() {
  if (!hero_ || !hero_->grounded || hero_->speed < 0.3f) {
    // Standing still or leaving the ground drops the part stride, so the next step comes a full
    // stride after moving again.
    travelled_ = 0.0f;
    return;
  }
  const bool runs = hero_->speed > hero_->walkSpeed * 1.25f;
  travelled_ += hero_->speed * static_cast<float>(engine().clock().delta());
  const float stride = runs ? runStride : walkStride;
  if (travelled_ < stride) return;
  // The surplus is kept, so the rhythm does not drift with the frame rate: 0.85 m at a stride of
  // 0.8 leaves 0.05.
  travelled_ -= stride;
  engine::AudioSource& s = *source;
  // Left and right feet do not sound quite alike.
  s.pitch = steps_ % 2 == 0 ? 0.94f : 1.06f;
  s.volume = runs ? runVolume : walkVolume;
  s.play();
  ++steps_;
}

void Footsteps::describe(engine::TypeBuilder<Footsteps>& t) {
  t.field("source", &Footsteps::source)
      .field("walkStride", &Footsteps::walkStride)
      .field("runStride", &Footsteps::runStride)
      .field("walkVolume", &Footsteps::walkVolume)
      .field("runVolume", &Footsteps::runVolume)
      .field("steps", &Footsteps::steps_);
}

// ---- knocks ----

void ImpactSound::awake() { body_ = object().get<engine::Rigidbody>(); }

// Runs before each physics step, so a contact after it can tell how hard the step stopped the body.
void ImpactSound::fixed_update() {
  if (body_) before_ = body_->velocity;
}

void ImpactSound::contact_begin(const engine::Contact&) {
  if (!body_) return;
  // The length of the vector difference, not of the speeds: hitting a wall at 5 and bouncing back
  // at 5 counts as 10.
  const float change = glm::length(before_ - body_->velocity);
  if (change < minSpeed) return;
  engine::AudioSource& s = *source;
  // With the defaults a change of 6 plays at half volume, and 12 or more at full. The max keeps
  // the divisor from falling below minSpeed.
  s.volume = volume * std::clamp(change / std::max(fullSpeed, minSpeed), 0.2f, 1.0f);
  s.play();
}

void ImpactSound::describe(engine::TypeBuilder<ImpactSound>& t) {
  t.field("source", &ImpactSound::source)
      .field("minSpeed", &ImpactSound::minSpeed)
      .field("fullSpeed", &ImpactSound::fullSpeed)
      .field("volume", &ImpactSound::volume);
}

void register_sound_types(engine::TypeRegistry& types) {
  types.add<Footsteps>("Footsteps");
  types.add<ImpactSound>("ImpactSound");
}

}  // namespace platform
