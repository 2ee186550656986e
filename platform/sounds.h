// The sounds a body makes by itself: steps while the hero walks, and a knock
// when a body hits something hard. Each plays an audio source it is given
// (a spatial one, on the body or a child of it), so the mixer places it.
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <glm/vec3.hpp>

namespace engine {
class Rigidbody;
}

namespace platform {

class HeroController;

// Beside a HeroController: one step sound per stride while he is on the
// ground and moving, the run's longer strides louder than the walk's.
class Footsteps : public engine::Component {
 public:
  engine::ComponentRef<engine::AudioSource> source;  // a "footstep" clip
  float walkStride = 0.8f;   // metres between steps
  float runStride = 1.3f;
  float walkVolume = 0.35f;
  float runVolume = 0.6f;

  int steps() const { return steps_; }

  void awake() override;
  void update() override;
  static void describe(engine::TypeBuilder<Footsteps>& t);

 private:
  HeroController* hero_ = nullptr;
  float travelled_ = 0.0f;
  int steps_ = 0;
};

// Beside a Rigidbody: when a contact begins and the body's speed changed by
// at least minSpeed in that physics step, plays the source, louder the harder
// the knock (full at fullSpeed).
class ImpactSound : public engine::Component {
 public:
  engine::ComponentRef<engine::AudioSource> source;  // an "impact" clip
  float minSpeed = 3.5f;   // metres a second
  float fullSpeed = 12.0f;
  float volume = 1.0f;

  void awake() override;
  void fixed_update() override;
  void contact_begin(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<ImpactSound>& t);

 private:
  engine::Rigidbody* body_ = nullptr;
  glm::vec3 before_{0.0f};  // the body's velocity before the physics step
};

void register_sound_types(engine::TypeRegistry& types);

}  // namespace platform
