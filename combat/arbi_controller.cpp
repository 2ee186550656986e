// Lock-on and lock-out of the hero's armed mode, and their delayed steps.
#include "combat/arbi_controller.h"

#include "combat/helpers.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace combat {

namespace {
constexpr int kHiddenWhileAiming[] = {0, 1, 2, 3, 5};
constexpr int kAimingOnly = 4;
// A step falls due at a frame boundary at or after its time; this much
// early still counts as on time.
constexpr double kStepSlack = 1e-6;
}  // namespace

void ArbiController::awake() { animator_ = object().get<engine::Animator>(); }

engine::Animator& ArbiController::animator() const {
  if (!animator_) throw engine::MissingReference("no Animator on " + object().path());
  return *animator_;
}

void ArbiController::set_body_in_physics(bool in) {
  // Gravity off with the colliders: out of the world he would otherwise fall
  // through the ground.
  auto* body = object().get<engine::Rigidbody>();
  if (!body) throw engine::MissingReference("no Rigidbody on " + object().path());
  body->useGravity = in;
  auto* box = object().get<engine::BoxCollider>();
  if (!box) throw engine::MissingReference("no BoxCollider on " + object().path());
  box->set_enabled(in);
  auto* capsule = object().get<engine::CapsuleCollider>();
  if (!capsule) throw engine::MissingReference("no CapsuleCollider on " + object().path());
  capsule->set_enabled(in);
}

void ArbiController::lockOn() {
  locked_ = true;
  locked_at_ = engine().clock().now();
  animator().set_bool("Locked", true);
  hide(LookIn);
  show(lookOut);
  schedule("gunactive", kRaiseTime);
  for (int i : kHiddenWhileAiming) hide(UIButton[i]);
  set_body_in_physics(false);
}

void ArbiController::gunactive() {
  // Pending steps are never taken back: a lock-out (or a later lock-on)
  // within the raise leaves this one standing. Only the raise of the lock-on
  // that is still on shows the rig; otherwise the aiming view would open
  // over the walking controls.
  if (!locked_ || engine().clock().now() + kStepSlack < locked_at_ + kRaiseTime) return;
  show(Gun);
  show(FPSControler);
  hide(TP);
  show(UIButton[kAimingOnly]);
}

void ArbiController::lockout() {
  locked_ = false;
  animator().set_bool("Locked", false);
  schedule("gundeactive", 1.0);
  show(LookIn);
  hide(lookOut);
  schedule("CrouchFalse", 2.0);
  for (int i : kHiddenWhileAiming) show(UIButton[i]);
  show(TP);
  hide(FPSControler);
  hide(UIButton[kAimingOnly]);
  set_body_in_physics(true);
}

void ArbiController::gundeactive() { hide(Gun); }

void ArbiController::CrouchFalse() { animator().set_bool("Crouch", false); }

void ArbiController::update() {
  const auto& input = engine().input();
  if (input.key_down("p")) animator().set_bool("Locked", true);
  if (input.key_down("o")) animator().set_bool("Locked", false);
}

void ArbiController::describe(engine::TypeBuilder<ArbiController>& t) {
  t.field("Gun", &ArbiController::Gun)
      .field("LookIn", &ArbiController::LookIn)
      .field("lookOut", &ArbiController::lookOut)
      .field("FPSControler", &ArbiController::FPSControler)
      .field("UIButton", &ArbiController::UIButton)
      .field("TP", &ArbiController::TP)
      .handler("lockOn", &ArbiController::lockOn)
      .handler("lockout", &ArbiController::lockout)
      .step("gunactive", &ArbiController::gunactive)
      .step("gundeactive", &ArbiController::gundeactive)
      .step("CrouchFalse", &ArbiController::CrouchFalse);
}

}  // namespace combat
