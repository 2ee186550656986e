// The player's gun on the aiming rig: a press of the fire button shoots at
// once and starts automatic fire, a release stops it; 40 automatic shots
// empty the magazine, and the fire button then stays disabled for the 4 s
// reload. Its own way out (LockOut) gives the third-person view back.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace engine {
class Animator;
}

namespace combat {

class ArbiController;

// On the aiming rig's object ("FPSControler").
class FiringFunctionalities : public engine::Component {
 public:
  static constexpr int kMagazine = 40;  // counted shots before a reload
  static constexpr float kShotForce = 40000.0f;

  engine::ObjectRef BarrelEnd;
  engine::Template Bullet;
  engine::Template Sparks;
  bool Isfiring = false;
  engine::ComponentRef<ArbiController> Bridge;
  engine::ObjectRef LeftAnalogue;
  engine::ObjectRef TP;
  engine::ObjectRef Gun;  // its Animator has the flags "Firing" and "reload"
  engine::Template FireSound;
  float cooldown = 0.1f;
  float cooldowmtimer = 1.0f;
  int FireLimit = 0;
  engine::ComponentRef<engine::Button> FireButton;

  // Handlers: the fire button's press and release, the rig's way out, and
  // the reload button.
  void fire();
  void stpofire();
  void LockOut();
  // Counts the magazine as spent, so that the usual reload starts on the
  // next frame. Only with the gun in hand and at least one shot gone.
  void reload();
  // Step: 4 s after a reload began.
  void Idle();

  void update() override;
  static void describe(engine::TypeBuilder<FiringFunctionalities>& t);

 private:
  engine::Animator& gun_animator() const;
};

}  // namespace combat
