// View-volume tests.
#include "engine/view/frustum.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

namespace engine::view {

Frustum::Frustum(const glm::mat4& view_proj) {
  // Each clip-space bound (-w <= x, y, z <= w) is a plane in world space.
  for (int axis = 0; axis < 3; ++axis) {
    planes_[2 * axis] = glm::row(view_proj, 3) + glm::row(view_proj, axis);
    planes_[2 * axis + 1] = glm::row(view_proj, 3) - glm::row(view_proj, axis);
  }
  for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::may_see(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

bool Frustum::may_see(const glm::vec3& lo, const glm::vec3& hi) const {
  for (const glm::vec4& p : planes_) {
    // The corner furthest along the plane's inward normal.
    const glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

float distance_to_box(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
  return glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f)));
}

}  // namespace engine::view
