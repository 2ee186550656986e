// The rotor spinner.
#include "platform/rotor_spinner.h"

#include "engine/engine.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace platform {

namespace {
// Turns the object each frame by speed times frame time, then shows either the blurred disc or the
// blades by how fast it spins. An axis other than 0 or 2 counts as y.
glm::vec3 axis_vector(int axis) {
  if (axis == 0) return {1, 0, 0};
  if (axis == 2) return {0, 0, 1};
  return {0, 1, 0};
}
}  // namespace

void RotorSpinner::start() { show_blur(); }

void RotorSpinner::update() {
  const float turn = speed * static_cast<float>(engine().clock().delta());
  if (turn != 0.0f) {
    // fmod keeps the sign, so a backward turn needs the step below: 5 plus -10 gives -5, stored as
    // 355.
    angle_ = std::fmod(angle_ + turn, 360.0f);
    if (angle_ < 0) angle_ += 360.0f;
    // Multiplied on the right, the turn is about the rotor's own axis, however the object is
    // tilted.
    object().set_local_rotation(object().local_rotation() * glm::angleAxis(glm::radians(turn), axis_vector(axis)));
  }
  show_blur();
}

void RotorSpinner::show_blur() {
  // The sign is dropped, so a fast backward spin blurs too.
  const bool fast = std::abs(speed) >= blurFrom;
  if (engine::Object* disc = blurDisc.try_get(); disc && disc->active_self() != fast) disc->set_active(fast);
  if (engine::Object* b = blades.try_get(); b && b->active_self() == fast) b->set_active(!fast);
}

void RotorSpinner::describe(engine::TypeBuilder<RotorSpinner>& t) {
  t.field("speed", &RotorSpinner::speed)
      .field("axis", &RotorSpinner::axis)
      .field("blurDisc", &RotorSpinner::blurDisc)
      .field("blades", &RotorSpinner::blades)
      .field("blurFrom", &RotorSpinner::blurFrom)
      .field("angle", &RotorSpinner::angle_)
      .handler("set_speed", &RotorSpinner::set_speed);
}

}  // namespace platform
