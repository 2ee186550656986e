// The chase camera's swing behind the way its target goes.
#include "platform/camera_swing.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

void CameraSwing::reset() {
  has_last_ = false;
  travel_ = glm::vec2(0.0f);
  moving_for_ = 0.0f;
}

float CameraSwing::step(const glm::vec3& target, float dt, bool turned, float yaw) {
  if (dt <= 0.0f) return 0.0f;
  if (has_last_) {
    // Eased, because the target moves in physics steps that do not line up with frames.
    const glm::vec2 v = glm::vec2(target.x - last_.x, target.z - last_.z) / dt;
    travel_ += (v - travel_) * (1.0f - std::exp(-8.0f * dt));
  }
  last_ = target;
  has_last_ = true;
  since_turn_ = turned ? 0.0f : since_turn_ + dt;
  moving_for_ = glm::length(travel_) < fromSpeed ? 0.0f : moving_for_ + dt;
  if (since_turn_ < delay || moving_for_ < delay) return 0.0f;
  const float wanted = glm::degrees(std::atan2(travel_.x, travel_.y));
  const float gap = std::remainder(wanted - yaw, 360.0f);
  const float most = maxSpeed * dt;
  return std::clamp(gap * (1.0f - std::exp(-rate * dt)), -most, most);
}

}  // namespace platform
