// The follow camera's orbit, its turning and its pull-in at walls.
#include "platform/follow_camera.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/visual.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The camera keeps this far off a wall it is pulled in by, and this close at most.
constexpr float kWallMargin = 0.25f;
constexpr float kClosest = 0.4f;
}  // namespace

glm::vec3 FollowCamera::flat_forward() const {
  const float y = glm::radians(yaw - swing_offset_);
  return {std::sin(y), 0.0f, std::cos(y)};
}

glm::vec3 FollowCamera::flat_right() const {
  const float y = glm::radians(yaw - swing_offset_);
  return {std::cos(y), 0.0f, -std::sin(y)};
}

void FollowCamera::turn(glm::vec2 drag) {
  yaw = std::fmod(yaw + drag.x * lookSpeed, 360.0f);
  // Dragging up looks up: the camera drops and tilts towards the sky.
  pitch = std::clamp(pitch + drag.y * lookSpeed, minPitch, maxPitch);
}

const engine::Object* FollowCamera::followed() const {
  return target.empty() ? object().parent() : target.try_get();
}

void FollowCamera::reset_behind() {
  const engine::Object* t = followed();
  if (!t) return;
  const glm::vec3 f = t->forward();
  if (f.x * f.x + f.z * f.z > 1e-6f) yaw = glm::degrees(std::atan2(f.x, f.z));
  swing_offset_ = 0.0f;
}

void FollowCamera::start() {
  reset_behind();
  place(true);
}

void FollowCamera::on_enable() {
  has_focus_ = false;
  swing_.reset();
}

void FollowCamera::update() {
  bool turned = false;
  if (TouchLookArea* look = lookArea.try_get(); look && look->live()) {
    const glm::vec2 drag = look->take_drag();
    turned = drag != glm::vec2(0.0f);
    turn(drag);
  }
  const auto& input = engine().input();
  const float dt = static_cast<float>(engine().clock().delta());
  if (input.key("q")) turn({-keyTurnSpeed * dt / std::max(lookSpeed, 1e-3f), 0.0f});
  if (input.key("e")) turn({keyTurnSpeed * dt / std::max(lookSpeed, 1e-3f), 0.0f});
  // A game controller's right stick turns it like Q and E, and tilts it.
  const glm::vec2 stick{input.axis("pad rightx"), input.axis("pad righty")};
  const bool stick_turns = glm::length(stick) > 0.2f;
  if (stick_turns) turn(stick * keyTurnSpeed * dt / std::max(lookSpeed, 1e-3f));
  turned = turned || input.key("q") || input.key("e") || stick_turns;
  swing(dt, turned);
  // Left empty, the view takes the body it is under.
  if (auto* cam = object().get<engine::Camera>()) cam->follows = target;
  place(!has_focus_);
}

void FollowCamera::settle_controls(bool at_once) {
  if (at_once) swing_offset_ = 0.0f;
  settling_ = !at_once && swing_offset_ != 0.0f;
}

void FollowCamera::swing(float dt, bool turned) {
  const engine::Object* t = followed();
  if (!t || dt <= 0.0f) return;  // a pause neither swings nor counts as idle
  if (settling_) {
    constexpr float kSettleSpeed = 240.0f;  // degrees a second
    const float most = kSettleSpeed * dt;
    swing_offset_ = std::abs(swing_offset_) <= most ? 0.0f : swing_offset_ - std::copysign(most, swing_offset_);
    settling_ = swing_offset_ != 0.0f;
  }
  swing_.delay = swingDelay;
  swing_.rate = swingRate;
  swing_.maxSpeed = swingMaxSpeed;
  swing_.fromSpeed = swingFromSpeed;
  const float step = swing_.step(t->position(), dt, turned, yaw);
  if (step == 0.0f) return;
  yaw = std::remainder(yaw + step, 360.0f);
  if (!settling_) swing_offset_ = std::remainder(swing_offset_ + step, 360.0f);
}

void FollowCamera::place(bool snap) {
  const engine::Object* t = followed();
  if (!t) return;
  const glm::vec3 wanted = t->position() + glm::vec3(0.0f, height, 0.0f);
  if (snap) {
    focus_ = wanted;
  } else {
    // The hero moves in physics steps, which do not line up with frames;
    // easing the focus hides that stutter.
    const float dt = static_cast<float>(engine().clock().delta());
    focus_ += (wanted - focus_) * (1.0f - std::exp(-followRate * dt));
  }
  has_focus_ = true;

  const glm::quat look = engine::quat_from_euler({pitch, yaw, 0.0f});
  const glm::vec3 back = -(look * glm::vec3(0.0f, 0.0f, 1.0f));
  float reach = distance;
  if (auto* world = scene().system<engine::PhysicsWorld>()) {
    if (auto hit = world->ray_cast(focus_, back, distance + kWallMargin); hit && hit->object && !hit->object->is_within(*t))
      reach = std::clamp(hit->distance - kWallMargin, kClosest, distance);
  }
  object().set_position(focus_ + back * reach);
  object().set_rotation(look);
}

void FollowCamera::describe(engine::TypeBuilder<FollowCamera>& t) {
  t.field("target", &FollowCamera::target)
      .field("lookArea", &FollowCamera::lookArea)
      .field("distance", &FollowCamera::distance)
      .field("height", &FollowCamera::height)
      .field("yaw", &FollowCamera::yaw)
      .field("pitch", &FollowCamera::pitch)
      .field("minPitch", &FollowCamera::minPitch)
      .field("maxPitch", &FollowCamera::maxPitch)
      .field("lookSpeed", &FollowCamera::lookSpeed)
      .field("keyTurnSpeed", &FollowCamera::keyTurnSpeed)
      .field("followRate", &FollowCamera::followRate)
      .field("swingDelay", &FollowCamera::swingDelay)
      .field("swingRate", &FollowCamera::swingRate)
      .field("swingMaxSpeed", &FollowCamera::swingMaxSpeed)
      .field("swingFromSpeed", &FollowCamera::swingFromSpeed)
      .step("reset_behind", &FollowCamera::reset_behind);
}

}  // namespace platform
