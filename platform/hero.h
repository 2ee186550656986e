// The hero the player walks with: our stand-in for a bought third-person
// character. A capsule body that walks, runs and jumps under the on-screen
// joystick and buttons or the keyboard, relative to its follow camera, and
// tells its animator how fast it goes.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/follow_camera.h"
#include "platform/touch_controls.h"

#include <glm/vec2.hpp>

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace platform {

// On the object named "3rdPersonController", tagged "Player", beside a
// Rigidbody (rotation frozen) and a CapsuleCollider whose bottom is the
// object's origin, and an Animator whose flags "walk", "run" and "jump" it sets.
// He holds still while his capsule is switched off (the aiming stance) and
// while his animator shows "Dead".
class HeroController : public engine::Component {
 public:
  float walkSpeed = 2.4f;    // metres a second
  float runSpeed = 6.0f;
  float crouchSpeed = 1.1f;  // low on his feet: slow, and never a run
  float jumpSpeed = 5.2f;    // upward speed at take-off
  float turnSpeed = 600.0f;  // degrees a second towards the way he goes
  float runShare = 0.9f;     // joystick push from which he runs
  float groundProbe = 0.12f; // how far below the feet still counts as standing
  engine::ComponentRef<TouchJoystick> joystick;
  engine::ComponentRef<FollowCamera> camera;
  bool running = false;      // the run button's toggle

  // Read-only state, for the HUD, tests and the console.
  bool grounded = false;
  float speed = 0.0f;  // horizontal, metres a second

  // Button handlers.
  void jump();
  void toggle_run();
  // The CROUCH button (or C): the animator's "Crouch" flag on or off. Jumping
  // stands him up instead; putting the rifle away clears it too.
  void toggle_crouch();
  bool crouched() const;
  void run_down() { running = true; }
  void run_up() { running = false; }

  // The wanted move from the controls: x right, y forward, length up to 1,
  // and whether it is a run.
  glm::vec2 move_input(bool& run) const;

  void awake() override;
  void on_enable() override;
  void update() override;
  void fixed_update() override;
  static void describe(engine::TypeBuilder<HeroController>& t);

 private:
  bool probe_ground() const;
  bool without_capsule() const;
  void face(const glm::vec3& direction, float dt);
  void set_flags();

  engine::Rigidbody* body_ = nullptr;
  engine::Animator* animator_ = nullptr;
  glm::vec2 settled_input_{0.0f};  // the push the camera's controls were last settled for
  double jump_wanted_until_ = -1.0;  // a press is kept a moment, so a step just after still jumps
  double airborne_since_ = 0.0;
};

// His bare hands: the PUNCH and KICK buttons (and J and K) throw a blow from
// his fist or his foot: a copy of the scene's template (a small body tagged
// "damage", which the extras count against their health) sent on ahead of him
// and gone `blowTime` seconds later, so it hits only what stands in reach.
// The animator shows "punch" or "kick" for `poseTime`. No blows while he is
// dead, aims his gun (capsule off), or sits in a car (his controller off).
class HeroMelee : public engine::Component {
 public:
  engine::Template punchBlow;
  engine::ObjectRef fist;        // where a punch starts, facing his way
  engine::Template kickBlow;
  engine::ObjectRef foot;        // where a kick starts
  float blowSpeed = 5.0f;        // metres a second, on top of his own
  float blowTime = 0.15f;
  float punchCooldown = 0.35f;   // seconds between punches
  float kickCooldown = 0.6f;
  float poseTime = 0.3f;

  // Button handlers.
  void punch();
  void kick();

  void awake() override;
  void update() override;
  static void describe(engine::TypeBuilder<HeroMelee>& t);

 private:
  bool can_strike() const;
  void strike(const engine::Template& blow, const engine::ObjectRef& from, const char* flag, float cooldown);

  engine::Animator* animator_ = nullptr;
  double ready_at_ = 0.0;   // game time the next blow may go
  double pose_until_ = 0.0;
  const char* pose_ = nullptr;
};

// Registers the hero, his camera, the touch controls and the cut-scene camera rig.
void register_hero_types(engine::TypeRegistry& types);

}  // namespace platform
