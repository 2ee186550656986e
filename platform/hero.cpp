// The hero's movement, jumps, facing and animator flags.
#include "platform/hero.h"

#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "platform/aiming_rig.h"
#include "platform/camera_rig.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kJumpMemory = 0.15;    // seconds a jump press waits for the ground
constexpr float kAirControl = 0.08f;    // share of the wanted speed taken per step in the air
constexpr float kMovingSpeed = 0.3f;    // below this he stands
constexpr double kJumpPoseDelay = 0.1;  // airborne this long before the jump pose shows
constexpr float kFeetInside = 0.2f;     // the ground ray starts this far up, inside his capsule
constexpr float kNewWay = 0.7f;         // a push this far off the last (about 45 degrees) is a new way
constexpr float kPadDeadZone = 0.2f;    // share of a game controller stick's travel that reads as centred

float yaw_of(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
}  // namespace

void HeroController::awake() {
  body_ = object().get<engine::Rigidbody>();
  animator_ = object().get<engine::Animator>();
  // He turns only by his own hand: a push or a slope never tips him over.
  if (body_) body_->freezeRotation = glm::vec3(1.0f);
}

void HeroController::on_enable() {
  jump_wanted_until_ = -1.0;
  airborne_since_ = engine().clock().now();
}

void HeroController::jump() {
  // A press while time stands still (the pause) is not kept for the resume.
  if (engine().clock().delta() <= 0.0) return;
  if (crouched()) {
    animator_->set_bool("Crouch", false);
    return;
  }
  jump_wanted_until_ = engine().clock().now() + kJumpMemory;
}

void HeroController::toggle_run() { running = !running; }

bool HeroController::crouched() const { return animator_ && animator_->get_bool("Crouch"); }

void HeroController::toggle_crouch() {
  if (engine().clock().delta() <= 0.0 || !animator_) return;
  animator_->set_bool("Crouch", !crouched());
}

glm::vec2 HeroController::move_input(bool& run) const {
  const auto& input = engine().input();
  run = running || input.key("left shift") || input.key("right shift");
  if (const TouchJoystick* stick = joystick.try_get(); stick && stick->live() && stick->held()) {
    const glm::vec2 d = stick->direction();
    if (glm::length(d) >= runShare) run = true;
    return d;
  }
  // A game controller's left stick, past its dead zone, walks like the joystick.
  const glm::vec2 pad{input.axis("pad leftx"), -input.axis("pad lefty")};
  if (glm::length(pad) > kPadDeadZone) {
    const glm::vec2 d = glm::length(pad) > 1.0f ? glm::normalize(pad) : pad;
    if (glm::length(d) >= runShare) run = true;
    return d;
  }
  glm::vec2 keys{0.0f};
  if (input.key("w") || input.key("up")) keys.y += 1.0f;
  if (input.key("s") || input.key("down")) keys.y -= 1.0f;
  if (input.key("d") || input.key("right")) keys.x += 1.0f;
  if (input.key("a") || input.key("left")) keys.x -= 1.0f;
  const float length = glm::length(keys);
  return length > 0.0f ? keys / length : keys;
}

bool HeroController::probe_ground() const {
  auto* world = scene().system<engine::PhysicsWorld>();
  if (!world) return false;
  const glm::vec3 from = object().position() + glm::vec3(0.0f, kFeetInside, 0.0f);
  const auto hit = world->ray_cast(from, {0.0f, -1.0f, 0.0f}, kFeetInside + groundProbe);
  return hit && !hit->object->is_within(object());
}

void HeroController::face(const glm::vec3& direction, float dt) {
  const float current = yaw_of(object().forward());
  const float wanted = yaw_of(direction);
  float turn = std::remainder(wanted - current, 360.0f);
  const float most = turnSpeed * dt;
  turn = std::clamp(turn, -most, most);
  object().set_rotation(engine::quat_from_euler({0.0f, current + turn, 0.0f}));
}

void HeroController::update() {
  if (engine().input().key_down("space") || engine().input().key_down("pad a")) jump();
  if (engine().input().key_down("c")) toggle_crouch();
  set_flags();
}

bool HeroController::without_capsule() const {
  const auto* capsule = object().get<engine::CapsuleCollider>();
  return capsule && !capsule->enabled();
}

void HeroController::fixed_update() {
  if (!body_) return;
  // With his capsule off (the aiming stance, which also switches his gravity
  // off) he would walk through walls and drift: he stands where he is and
  // the aiming rig turns him. Dead, he lies where he fell.
  const bool dead = animator_ && animator_->get_bool("Dead");
  if (without_capsule() || dead) {
    grounded = probe_ground();
    body_->velocity = glm::vec3(0.0f, without_capsule() ? 0.0f : body_->velocity.y, 0.0f);
    return;
  }
  const double now = engine().clock().now();
  const bool was_grounded = grounded;
  grounded = probe_ground();
  if (was_grounded && !grounded) airborne_since_ = now;

  bool run = false;
  const glm::vec2 in = move_input(run);
  glm::vec3 ahead{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
  if (FollowCamera* cam = camera.try_get()) {
    // A push keeps its meaning while the camera swings round behind him; a
    // new push (or none) takes the camera's view as it is now.
    const bool pushing = glm::length(in) > 0.05f;
    const bool new_way = pushing && (glm::length(settled_input_) <= 0.05f ||
                                     glm::dot(glm::normalize(in), glm::normalize(settled_input_)) < kNewWay);
    if (!pushing || new_way) {
      cam->settle_controls(!pushing);
      settled_input_ = in;
    }
    ahead = cam->flat_forward();
    right = cam->flat_right();
  }
  const glm::vec3 way = right * in.x + ahead * in.y;
  const glm::vec3 wanted = way * (crouched() ? crouchSpeed : run ? runSpeed : walkSpeed);

  glm::vec3 v = body_->velocity;
  if (grounded) {
    v.x = wanted.x;
    v.z = wanted.z;
  } else {
    v.x += (wanted.x - v.x) * kAirControl;
    v.z += (wanted.z - v.z) * kAirControl;
  }
  if (grounded && now <= jump_wanted_until_) {
    v.y = jumpSpeed;
    jump_wanted_until_ = -1.0;
    grounded = false;
    airborne_since_ = now;
  }
  body_->velocity = v;
  if (glm::length(way) > 0.05f) face(way, static_cast<float>(engine::Clock::kFixedStep));
}

void HeroController::set_flags() {
  if (!body_) return;
  const glm::vec3 v = body_->velocity;
  speed = std::sqrt(v.x * v.x + v.z * v.z);
  if (!animator_) return;
  const bool runs = speed > walkSpeed * 1.25f;
  animator_->set_bool("run", runs);
  animator_->set_bool("walk", speed > kMovingSpeed && !runs);
  animator_->set_bool("jump", !grounded && engine().clock().now() - airborne_since_ >= kJumpPoseDelay);
}

void HeroController::describe(engine::TypeBuilder<HeroController>& t) {
  t.field("walkSpeed", &HeroController::walkSpeed)
      .field("runSpeed", &HeroController::runSpeed)
      .field("crouchSpeed", &HeroController::crouchSpeed)
      .field("jumpSpeed", &HeroController::jumpSpeed)
      .field("turnSpeed", &HeroController::turnSpeed)
      .field("runShare", &HeroController::runShare)
      .field("groundProbe", &HeroController::groundProbe)
      .field("joystick", &HeroController::joystick)
      .field("camera", &HeroController::camera)
      .field("running", &HeroController::running)
      .field("grounded", &HeroController::grounded)
      .field("speed", &HeroController::speed)
      .handler("jump", &HeroController::jump)
      .handler("toggle_run", &HeroController::toggle_run)
      .handler("toggle_crouch", &HeroController::toggle_crouch)
      .handler("run_down", &HeroController::run_down)
      .handler("run_up", &HeroController::run_up);
}

void HeroMelee::awake() { animator_ = object().get<engine::Animator>(); }

bool HeroMelee::can_strike() const {
  if (!live() || engine().clock().delta() <= 0.0) return false;  // hidden, or the pause
  if (animator_ && animator_->get_bool("Dead")) return false;
  if (const auto* capsule = object().get<engine::CapsuleCollider>(); capsule && !capsule->enabled()) return false;
  if (const auto* walk = object().get<HeroController>(); walk && !walk->enabled()) return false;
  return engine().clock().now() >= ready_at_;
}

void HeroMelee::strike(const engine::Template& blow, const engine::ObjectRef& from, const char* flag,
                       float cooldown) {
  if (!can_strike()) return;
  const double now = engine().clock().now();
  ready_at_ = now + cooldown;
  if (animator_) {
    if (pose_) animator_->set_bool(pose_, false);
    animator_->set_bool(flag, true);
    pose_ = flag;
    pose_until_ = now + poseTime;
  }
  engine::Object& b = scene().instantiate(blow, from->position(), object().rotation());
  if (auto* body = b.get<engine::Rigidbody>()) {
    const auto* own = object().get<engine::Rigidbody>();
    body->velocity = (own ? own->velocity : glm::vec3(0.0f)) + object().forward() * blowSpeed;
  }
  scene().destroy(b, blowTime);
}

void HeroMelee::punch() { strike(punchBlow, fist, "punch", punchCooldown); }
void HeroMelee::kick() { strike(kickBlow, foot, "kick", kickCooldown); }

void HeroMelee::update() {
  const auto& input = engine().input();
  if (input.key_down("j")) punch();
  if (input.key_down("k")) kick();
  if (pose_ && animator_ && engine().clock().now() >= pose_until_) {
    animator_->set_bool(pose_, false);
    pose_ = nullptr;
  }
}

void HeroMelee::describe(engine::TypeBuilder<HeroMelee>& t) {
  t.field("punchBlow", &HeroMelee::punchBlow)
      .field("fist", &HeroMelee::fist)
      .field("kickBlow", &HeroMelee::kickBlow)
      .field("foot", &HeroMelee::foot)
      .field("blowSpeed", &HeroMelee::blowSpeed)
      .field("blowTime", &HeroMelee::blowTime)
      .field("punchCooldown", &HeroMelee::punchCooldown)
      .field("kickCooldown", &HeroMelee::kickCooldown)
      .field("poseTime", &HeroMelee::poseTime)
      .handler("punch", &HeroMelee::punch)
      .handler("kick", &HeroMelee::kick);
}

void register_hero_types(engine::TypeRegistry& types) {
  types.add<HeroController>("HeroController");
  types.add<HeroMelee>("HeroMelee");
  types.add<FollowCamera>("FollowCamera");
  types.add<TouchJoystick>("TouchJoystick");
  types.add<TouchLookArea>("TouchLookArea");
  types.add<RecordedMotion>("RecordedMotion");
  types.add<AimingRig>("AimingRig");
}

}  // namespace platform
