// Gunmen: their frame (reload, death, shots), the hit by a player bullet,
// and the turn towards the player.
#include "combat/enemy.h"

#include "combat/helpers.h"
#include "combat/shot_timer.h"
#include "engine/animation.h"
#include "engine/engine.h"

#include <cmath>

namespace combat {

void LookPlayer::update() {
  const glm::vec3 to = target->position() - object().position();
  // Only about the vertical: he never tips forward or back.
  if (to.x * to.x + to.z * to.z < 1e-8f) return;
  const float yaw = glm::degrees(std::atan2(to.x, to.z));
  object().set_rotation(engine::quat_from_euler({0.0f, yaw, 0.0f}));
}

void LookPlayer::describe(engine::TypeBuilder<LookPlayer>& t) { t.field("target", &LookPlayer::target); }

engine::Animator& EnemyFunctions::animator() const {
  if (!animator_) throw engine::MissingReference("no Animator on the gunman " + object().path());
  return *animator_;
}

void EnemyFunctions::awake() { animator_ = object().get<engine::Animator>(); }

void EnemyFunctions::start() { health = kStartHealth; }

void EnemyFunctions1::start() {
  health = kStartHealth;
  Isfiring = true;
}

void EnemyFunctions::update() {
  // 1. Reload. Tested every frame, so an Idle goes out each frame until the
  // first of them runs 3 s on; the later ones keep resetting the count for
  // another 3 s while he shoots again.
  if (fireLimit >= kMagazine) {
    Isfiring = false;
    animator().set_bool("reload", true);
    schedule("Idle", 3.0);
  }
  // 2. Death. Clearing the flag here, before the shot, is what keeps a dead
  // man from shooting whatever a late hit or Idle sets.
  if (health <= 0) {
    if (auto* look = object().get<LookPlayer>()) look->set_enabled(false);
    Isfiring = false;
    animator().set_bool("Die", true);
    animator().set_bool("Fire", false);
    animator().set_bool("hit", false);
    // The first request decides when the body goes; later ones would change nothing.
    if (!removal_requested_) {
      removal_requested_ = true;
      scene().destroy(object(), 5.0);
    }
  }
  // 3.
  if (Isfiring) animator().set_bool("Fire", true);
  // 4. The shot timer.
  if (shot_due(cooldowmtimer, static_cast<float>(engine().clock().delta()), Isfiring)) shoot();
}

void EnemyFunctions::shoot() {
  spawn(*this, FireSound, object());
  engine::Object& bullet = spawn(*this, Bullet, *BarrelEnd);
  push(bullet, kShotForce * BarrelEnd->forward());
  fireLimit += 1;
  spawn(*this, Sparks, *BarrelEnd);
  cooldowmtimer = cooldown;
}

void EnemyFunctions::contact_begin(const engine::Contact& contact) {
  if (!contact.other || !contact.other->has_tag("Pbullet")) return;
  if (auto* look = object().get<LookPlayer>()) look->set_enabled(true);
  scene().destroy(*contact.other);
  Isfiring = true;
  health -= 1;
  animator().set_bool("hit", true);
  schedule("IDle", 0.6);
  spawn(*this, Blood, *BloodBarrelEnd);
}

void EnemyFunctions::IDle() {
  animator().set_bool("hit", false);
  Isfiring = true;
}

void EnemyFunctions::Idle() {
  Isfiring = true;
  fireLimit = 0;
  animator().set_bool("reload", false);
}

void register_enemy_types(engine::TypeRegistry& types) {
  types.add<LookPlayer>("LookPlayer");
  types.add<EnemyFunctions>("EnemyFunctions");
  types.add<EnemyFunctions1>("EnemyFunctions1");
}

}  // namespace combat
