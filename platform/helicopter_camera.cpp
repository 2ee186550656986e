// The chase camera's easing and its pull-in at walls.
#include "platform/helicopter_camera.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/visual.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Each update places the camera behind and above the followed object, turned by its heading alone,
// and aims it at a point above the object's origin. Heading and position are eased separately, and
// an obstacle on the ray from that point draws the goal in before the position is eased. The eased
// state lives in yaw_ and position_; start, and an update that finds placed_ false, jump straight
// to the goal.
constexpr float kWallMargin = 0.5f;
constexpr float kClosest = 3.0f;

float heading_of(const engine::Object& o) {
  const glm::vec3 f = o.forward();
  // A forward vector pointing straight up or down has no heading to read, so 0 stands in.
  return f.x * f.x + f.z * f.z > 1e-6f ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
}

// The signed difference b - a in (-180, 180].
float angle_gap(float a, float b) {
  // The remainder stays inside one full turn, so a single correction is enough: from 350 to 10 it
  // is -340, which becomes 20.
  float gap = std::fmod(b - a, 360.0f);
  if (gap > 180.0f) gap -= 360.0f;
  if (gap <= -180.0f) gap += 360.0f;
  return gap;
}
}  // namespace

const engine::Object* HelicopterCamera::followed() const {
  return target.empty() ? object().parent() : target.try_get();
}

void HelicopterCamera::start() { place(true); }

void HelicopterCamera::on_enable() { placed_ = false; }

void HelicopterCamera::update() {
  // Left empty, the view takes the body it is under.
  if (auto* cam = object().get<engine::Camera>()) cam->follows = target;
  place(!placed_);
}

void HelicopterCamera::place(bool snap) {
  const engine::Object* t = followed();
  if (!t) return;
  const float dt = static_cast<float>(engine().clock().delta());
  const float heading = heading_of(*t);
  // The exponential share allows for a varying frame time: at turnRate 3 and 0.02 s about 6% of
  // the gap closes.
  yaw_ = snap ? heading : yaw_ + angle_gap(yaw_, heading) * (1.0f - std::exp(-turnRate * dt));

  const glm::vec3 focus = t->position() + glm::vec3(0.0f, lookHeight, 0.0f);
  const float y = glm::radians(yaw_);
  const glm::vec3 back{-std::sin(y), 0.0f, -std::cos(y)};
  glm::vec3 wanted = t->position() + back * distance + glm::vec3(0.0f, height, 0.0f);
  // A building between the helicopter and the camera pulls the camera in front of it.
  if (auto* world = scene().system<engine::PhysicsWorld>()) {
    const glm::vec3 to = wanted - focus;
    const float reach = glm::length(to);
    if (reach > 1e-3f) {
      // The ray runs on past the goal by the margin, so a wall just behind it counts too. A hit at
      // 10 leaves the goal 9.5 from the focus.
      if (auto hit = world->ray_cast(focus, to / reach, reach + kWallMargin); hit && hit->object && !hit->object->is_within(*t))
        wanted = focus + to / reach * std::clamp(hit->distance - kWallMargin, kClosest, reach);
    }
  }
  position_ = snap ? wanted : position_ + (wanted - position_) * (1.0f - std::exp(-followRate * dt));
  placed_ = true;

  object().set_position(position_);
  const glm::vec3 look = focus - position_;
  if (glm::length(look) > 1e-4f) {
    const float pitch = glm::degrees(std::atan2(-look.y, std::sqrt(look.x * look.x + look.z * look.z)));
    const float turn = glm::degrees(std::atan2(look.x, look.z));
    object().set_rotation(engine::quat_from_euler({pitch, turn, 0.0f}));
  }
}

void HelicopterCamera::describe(engine::TypeBuilder<HelicopterCamera>& t) {
  t.field("target", &HelicopterCamera::target)
      .field("distance", &HelicopterCamera::distance)
      .field("height", &HelicopterCamera::height)
      .field("lookHeight", &HelicopterCamera::lookHeight)
      .field("followRate", &HelicopterCamera::followRate)
      .field("turnRate", &HelicopterCamera::turnRate);
}

}  // namespace platform
