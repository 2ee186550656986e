// The player's gun: presses, automatic fire, the magazine and its reload,
// and the rig's own way back to the third-person view.
#include "combat/player_gun.h"

#include "combat/arbi_controller.h"
#include "combat/helpers.h"
#include "combat/shot_timer.h"
#include "engine/animation.h"
#include "engine/engine.h"

namespace combat {

engine::Animator& FiringFunctionalities::gun_animator() const {
  auto* a = Gun->get<engine::Animator>();
  if (!a) throw engine::MissingReference("no Animator on the gun " + Gun->path());
  return *a;
}

void FiringFunctionalities::update() {
  // 1. Reload. As with the gunmen, tested every frame: an Idle goes out each
  // frame until the first runs 4 s on, and the later ones keep resetting the
  // count and freeing the button over the next 4 s.
  if (FireLimit >= kMagazine) {
    Isfiring = false;
    FireButton->interactable = false;
    gun_animator().set_bool("reload", true);
    schedule("Idle", 4.0);
  }
  // 2. Automatic fire on the shot timer; only these shots are counted.
  if (shot_due(cooldowmtimer, static_cast<float>(engine().clock().delta()), Isfiring)) {
    spawn(*this, FireSound, object());
    fire();
    FireLimit += 1;
    spawn(*this, Sparks, *BarrelEnd);
    cooldowmtimer = cooldown;
  }
}

void FiringFunctionalities::fire() {
  // The fire button stays on screen while he walks; with the rig hidden the
  // gun is not in his hands, and a press must not send a bullet out of an
  // unseen muzzle (nor leave automatic fire armed for the next raise).
  if (!object().active()) return;
  engine::Object& bullet = spawn(*this, Bullet, *BarrelEnd);
  push(bullet, kShotForce * BarrelEnd->forward());
  Isfiring = true;
  gun_animator().set_bool("Firing", true);
}

void FiringFunctionalities::stpofire() {
  Isfiring = false;
  gun_animator().set_bool("Firing", false);
}

void FiringFunctionalities::reload() {
  if (!object().active() || FireLimit <= 0 || FireLimit >= kMagazine) return;
  FireLimit = kMagazine;
}

void FiringFunctionalities::Idle() {
  FireLimit = 0;
  gun_animator().set_bool("reload", false);
  FireButton->interactable = true;
}

void FiringFunctionalities::LockOut() {
  show(TP);
  object().set_active(false);
  for (int i = 0; i <= 7; ++i) show(Bridge->UIButton[i]);
  auto* image = LeftAnalogue->get<engine::Image>();
  if (!image) throw engine::MissingReference("no Image on " + LeftAnalogue->path());
  image->set_enabled(true);
}

void FiringFunctionalities::describe(engine::TypeBuilder<FiringFunctionalities>& t) {
  t.field("BarrelEnd", &FiringFunctionalities::BarrelEnd)
      .field("Bullet", &FiringFunctionalities::Bullet)
      .field("Sparks", &FiringFunctionalities::Sparks)
      .field("Isfiring", &FiringFunctionalities::Isfiring)
      .field("Bridge", &FiringFunctionalities::Bridge)
      .field("LeftAnalogue", &FiringFunctionalities::LeftAnalogue)
      .field("TP", &FiringFunctionalities::TP)
      .field("Gun", &FiringFunctionalities::Gun)
      .field("FireSound", &FiringFunctionalities::FireSound)
      .field("cooldown", &FiringFunctionalities::cooldown)
      .field("cooldowmtimer", &FiringFunctionalities::cooldowmtimer)
      .field("FireLimit", &FiringFunctionalities::FireLimit)
      .field("FireButton", &FiringFunctionalities::FireButton)
      .handler("fire", &FiringFunctionalities::fire)
      .handler("stpofire", &FiringFunctionalities::stpofire)
      .handler("LockOut", &FiringFunctionalities::LockOut)
      .handler("reload", &FiringFunctionalities::reload)
      .step("Idle", &FiringFunctionalities::Idle);
}

}  // namespace combat
