// The hero's switch between walking and aiming (the armed mode): lock-on
// raises the gun, hides the walking controls and takes the body out of
// physics so his own bullets cannot hit him; 1.6 s later the aiming rig
// takes over the view. Lock-out gives walking back at once and puts the gun
// away a second later.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

namespace engine {
class Animator;
}

namespace combat {

// On the hero ("3rdPersonController"), beside his Animator (flags "Locked"
// and "Crouch"), Rigidbody, BoxCollider and CapsuleCollider.
class ArbiController : public engine::Component {
 public:
  static constexpr double kRaiseTime = 1.6;  // lock-on to the aiming view

  engine::ObjectRef Gun;          // the rifle in his hands
  engine::ObjectRef LookIn;       // the lock-on button
  engine::ObjectRef lookOut;      // the lock-out button
  engine::ObjectRef FPSControler; // the aiming rig
  // HUD controls: 0, 1, 2, 3 and 5 are hidden while aiming, 4 shows only
  // while aiming; the aiming rig's own way out shows 0 to 7.
  engine::List<engine::ObjectRef> UIButton;
  engine::ObjectRef TP;           // the third-person view

  // Handlers (the lock-on and lock-out buttons).
  void lockOn();
  void lockout();
  // Steps.
  void gunactive();
  void gundeactive();
  void CrouchFalse();

  // Between lock-on and lock-out (the raise included).
  bool locked() const { return locked_; }

  void awake() override;
  void update() override;
  static void describe(engine::TypeBuilder<ArbiController>& t);

 private:
  engine::Animator& animator() const;
  void set_body_in_physics(bool in);

  engine::Animator* animator_ = nullptr;
  bool locked_ = false;
  double locked_at_ = 0.0;
};

}  // namespace combat
