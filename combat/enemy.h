// Enemy gunmen: scene-placed men with a rifle who shoot physical bullets at
// a fixed interval while their firing flag is set, reload after 15 shots,
// reel from the player's bullets, turn to face him once hit, and fall dead
// after 20 hits, to be removed 5 s later. `EnemyFunctions` waits until it is
// hit (or a mission sets `Isfiring`); `EnemyFunctions1` shoots from the start.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

namespace engine {
class Animator;
}

namespace combat {

// Turns its object about the vertical to face `target`. Gunmen switch it on
// when hit and off when dead; scenes may start it on.
class LookPlayer : public engine::Component {
 public:
  engine::ObjectRef target;

  void update() override;
  static void describe(engine::TypeBuilder<LookPlayer>& t);
};

class EnemyFunctions : public engine::Component {
 public:
  static constexpr int kMagazine = 15;     // shots before a reload
  static constexpr int kStartHealth = 20;  // player bullets it takes
  static constexpr float kShotForce = 20000.0f;

  int health = 0;
  engine::Template Blood;
  engine::ObjectRef BloodBarrelEnd;
  bool Isfiring = false;
  engine::ObjectRef BarrelEnd;
  engine::Template Bullet;
  engine::Template Sparks;
  engine::Template FireSound;
  float cooldown = 0.5f;
  float cooldowmtimer = 1.0f;
  int fireLimit = 0;

  // Steps.
  void IDle();  // 0.6 s after a hit: the hit reaction ends, he shoots on
  void Idle();  // 3 s after a reload began: a full magazine

  void awake() override;
  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;

  // Both variants describe the same fields and steps under the same names.
  template <class T>
  static void describe_fields(engine::TypeBuilder<T>& t) {
    using E = EnemyFunctions;
    t.field("health", static_cast<int T::*>(&E::health))
        .field("Blood", static_cast<engine::Template T::*>(&E::Blood))
        .field("BloodBarrelEnd", static_cast<engine::ObjectRef T::*>(&E::BloodBarrelEnd))
        .field("Isfiring", static_cast<bool T::*>(&E::Isfiring))
        .field("BarrelEnd", static_cast<engine::ObjectRef T::*>(&E::BarrelEnd))
        .field("Bullet", static_cast<engine::Template T::*>(&E::Bullet))
        .field("Sparks", static_cast<engine::Template T::*>(&E::Sparks))
        .field("FireSound", static_cast<engine::Template T::*>(&E::FireSound))
        .field("cooldown", static_cast<float T::*>(&E::cooldown))
        .field("cooldowmtimer", static_cast<float T::*>(&E::cooldowmtimer))
        .field("fireLimit", static_cast<int T::*>(&E::fireLimit))
        .step("IDle", static_cast<void (T::*)()>(&E::IDle))
        .step("Idle", static_cast<void (T::*)()>(&E::Idle));
  }
  static void describe(engine::TypeBuilder<EnemyFunctions>& t) { describe_fields(t); }

 protected:
  void shoot();
  engine::Animator& animator() const;

 private:
  engine::Animator* animator_ = nullptr;
  bool removal_requested_ = false;
};

// The same gunman, firing from the start.
class EnemyFunctions1 : public EnemyFunctions {
 public:
  void start() override;
  static void describe(engine::TypeBuilder<EnemyFunctions1>& t) { describe_fields(t); }
};

void register_enemy_types(engine::TypeRegistry& types);

}  // namespace combat
