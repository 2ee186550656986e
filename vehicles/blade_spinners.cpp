// Blade spinners.
#include "vehicles/blade_spinners.h"

#include "engine/engine.h"

#include <glm/gtc/quaternion.hpp>

void BladeSpin::update() {
  const glm::vec3 pivot = centerpoint->position();
  const float angle = static_cast<float>(engine().clock().delta()) * rate_;
  const glm::quat turn = glm::angleAxis(glm::radians(angle), axis_);
  engine::Object& blade = object();
  blade.set_position(pivot + turn * (blade.position() - pivot));
  blade.set_rotation(glm::normalize(turn * blade.rotation()));
}
