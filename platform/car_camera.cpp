// The car camera's views. It is placed in the frame's update, after the
// physics steps, from the car's pose of the last step: moved before the step
// it would lag a step behind and shake.
#include "platform/car_camera.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/visual.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kWallMargin = 0.3f;
constexpr float kClosest = 2.0f;
constexpr float kLookAbove = 1.1f;  // the chase views look at this point above the car's origin

float yaw_of(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

glm::quat look_along(const glm::vec3& direction) {
  const glm::vec3 d = glm::normalize(direction);
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = glm::degrees(-std::asin(std::clamp(d.y, -1.0f, 1.0f)));
  return engine::quat_from_euler({pitch, yaw, 0.0f});
}

// The pose of a mount point: the car's child of that name while shown, else
// a place in the car's frame.
bool mount(const engine::Object& car, const char* name, glm::vec3& position, glm::quat& rotation) {
  const engine::Object* m = car.child(name);
  if (!m || !m->active()) return false;
  position = m->position();
  rotation = m->rotation();
  return true;
}
}  // namespace

CarView CarCamera::view() const {
  return mode >= 0 && mode < kModes ? static_cast<CarView>(mode) : CarView::Chase;
}

void CarCamera::change_mode() {
  ++mode;
  if (mode >= kModes || mode < 0) mode = 0;
  placed_ = false;
}

void CarCamera::follow(engine::Object* car) {
  target = car;
  placed_ = false;
}

void CarCamera::on_enable() {
  placed_ = false;
  look_offset_ = 0.0f;
}

void CarCamera::update() {
  if (engine().input().key_down("c") || engine().input().key_down("pad rightshoulder")) change_mode();
  look(static_cast<float>(engine().clock().delta()));
  const engine::Object* car = target.try_get();
  if (auto* cam = object().get<engine::Camera>()) cam->follows = target;
  if (!car) return;
  place(*car, !placed_);
  placed_ = true;
}

void CarCamera::look(float dt) {
  TouchLookArea* area = lookArea.try_get();
  const glm::vec2 drag = area && area->live() ? area->take_drag() : glm::vec2(0.0f);
  if (drag.x != 0.0f) {
    look_offset_ = std::remainder(look_offset_ + drag.x * lookSpeed, 360.0f);
    since_drag_ = 0.0f;
    return;
  }
  if (dt <= 0.0f) return;  // a pause does not count as leaving it alone
  since_drag_ += dt;
  if (since_drag_ >= lookBackDelay) look_offset_ *= std::exp(-lookBackRate * dt);
  if (std::abs(look_offset_) < 0.01f) look_offset_ = 0.0f;
}

void CarCamera::place(const engine::Object& car, bool snap) {
  glm::vec3 p;
  glm::quat q;
  switch (view()) {
    case CarView::Chase: return place_chase(car, chaseDistance, chaseHeight, snap);
    case CarView::Far: return place_chase(car, farDistance, farHeight, snap);
    case CarView::Hood:
      if (!mount(car, "HoodCam", p, q)) {
        p = glm::vec3(car.world_matrix() * glm::vec4(0.0f, 1.3f, 0.9f, 1.0f));
        q = car.rotation();
      }
      break;
    case CarView::Wheel:
      if (!mount(car, "WheelCam", p, q)) {
        p = glm::vec3(car.world_matrix() * glm::vec4(1.15f, 0.5f, 0.4f, 1.0f));
        q = car.rotation();
      }
      break;
  }
  object().set_position(p);
  object().set_rotation(q);
}

void CarCamera::place_chase(const engine::Object& car, float distance, float height, bool snap) {
  // The view swings round behind the way the car points, a moment late, so
  // a turn is seen from a little outside it.
  const glm::vec3 f = car.forward();
  const float car_yaw = f.x * f.x + f.z * f.z > 1e-6f ? yaw_of(f) : yaw_;
  if (snap) {
    yaw_ = car_yaw;
  } else {
    const float dt = static_cast<float>(engine().clock().delta());
    const float turn = std::remainder(car_yaw - yaw_, 360.0f);
    yaw_ = std::remainder(yaw_ + turn * (1.0f - std::exp(-swingRate * dt)), 360.0f);
  }
  const float y = glm::radians(yaw_ + look_offset_);
  const glm::vec3 flat_back{-std::sin(y), 0.0f, -std::cos(y)};
  const glm::vec3 focus = car.position() + glm::vec3(0.0f, kLookAbove, 0.0f);
  glm::vec3 offset = flat_back * distance + glm::vec3(0.0f, height - kLookAbove, 0.0f);
  const float reach = glm::length(offset);
  const glm::vec3 back = offset / reach;
  float along = reach;
  if (auto* world = scene().system<engine::PhysicsWorld>()) {
    if (auto hit = world->ray_cast(focus, back, reach + kWallMargin); hit && hit->object && !hit->object->is_within(car))
      along = std::clamp(hit->distance - kWallMargin, std::min(kClosest, reach), reach);
  }
  const glm::vec3 eye = focus + back * along;
  object().set_position(eye);
  // Looking a little ahead of the car, so the road it drives onto shows.
  object().set_rotation(look_along(focus + flat_back * -2.0f - eye));
}

void CarCamera::describe(engine::TypeBuilder<CarCamera>& t) {
  t.field("target", &CarCamera::target)
      .field("mode", &CarCamera::mode)
      .field("chaseDistance", &CarCamera::chaseDistance)
      .field("chaseHeight", &CarCamera::chaseHeight)
      .field("farDistance", &CarCamera::farDistance)
      .field("farHeight", &CarCamera::farHeight)
      .field("swingRate", &CarCamera::swingRate)
      .field("lookArea", &CarCamera::lookArea)
      .field("lookSpeed", &CarCamera::lookSpeed)
      .field("lookBackDelay", &CarCamera::lookBackDelay)
      .field("lookBackRate", &CarCamera::lookBackRate)
      .handler("change_mode", &CarCamera::change_mode)
      .handler("follow", &CarCamera::follow);
}

}  // namespace platform
