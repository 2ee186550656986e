// Health and damage: the characters' hit points that enemy bullets and
// damage objects lower by 2, the health bar, death and the game-over scene
// 5 s after it; health pickups; and the thrower of damage objects.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace engine {
class Animator;
}

namespace combat {

// On the hero (named "3rdPersonController"), whose Animator has the flags
// "hurt" and "Dead", and on any other character that damage objects hurt.
class HealthCount : public engine::Component {
 public:
  static constexpr int kHitCost = 2;
  static constexpr double kDeathWait = 5.0;  // from the first frame at 0 to "GameOver"

  int HealthValue = 50;
  engine::ComponentRef<engine::Slider> HealthBar;

  // Steps.
  void Die();
  void idle();

  void awake() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<HealthCount>& t);

 private:
  engine::Animator& animator() const;
  engine::Animator* animator_ = nullptr;
  bool dying_ = false;
};

// A pickup that refills the health of a "Player" body below 50 to 50.
class HealthUp : public engine::Component {
 public:
  static constexpr int kFull = 50;
  engine::Template HealthSound;

  void contact_begin(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<HealthUp>& t);
};

// Throws one damage object from `BarrelEnd` when bound (a blow's animation
// event or a button); nothing calls it on its own.
class Damaging : public engine::Component {
 public:
  static constexpr float kThrowForce = 2.0f;
  engine::Template Bullet;
  engine::ObjectRef BarrelEnd;

  void DoDamage();
  static void describe(engine::TypeBuilder<Damaging>& t);
};

// The look of a health bar: draws the Slider on its own object as a filled
// bar, green when full, turning red as it empties. The Slider itself stays
// disabled so that it is drawn only this way and cannot be dragged.
class HealthGauge : public engine::Component {
 public:
  engine::Color back{0.06f, 0.06f, 0.08f, 0.7f};
  engine::Color full{0.25f, 0.85f, 0.3f, 0.95f};
  engine::Color empty{0.9f, 0.15f, 0.12f, 0.95f};
  // When set, the bar is drawn only while this object is shown: the HUD's bar
  // goes with the map it sits under, so briefings and cut-scenes, which hide
  // the map, are not left with a bar floating over the picture.
  engine::ObjectRef shownWith;

  void gui(engine::GuiPass& pass) override;
  static void describe(engine::TypeBuilder<HealthGauge>& t);
};

void register_health_types(engine::TypeRegistry& types);

}  // namespace combat
