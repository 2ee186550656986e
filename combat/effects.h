// The one-shot helpers every combat effect relies on: short-lived objects
// (blood, damage objects, fades, muzzle flames, bullets) that remove
// themselves after a fixed time, and the death animation of beaten extras.
// Each acts once, when its object starts; DieAnimation when it is first
// enabled (scenes keep it disabled until the character is beaten).
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

namespace combat {

class DestroyBlood : public engine::Component {
 public:
  void start() override;
};

class DestroyDamage : public engine::Component {
 public:
  void start() override;
};

class DestroyFade : public engine::Component {
 public:
  void start() override;
};

class DestroyFlame : public engine::Component {
 public:
  void start() override;
};

class AutoDie : public engine::Component {
 public:
  void start() override;
};

// Plays the legacy clip "death backward" on its object, which goes 2 s later.
class DieAnimation : public engine::Component {
 public:
  void start() override;
};

void register_effect_types(engine::TypeRegistry& types);

}  // namespace combat
