// The camera's view volume as six planes, for leaving out what it cannot see.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace engine::view {

class Frustum {
 public:
  Frustum() = default;
  // The volume that `view_proj` maps into clip space.
  explicit Frustum(const glm::mat4& view_proj);

  // False only when the sphere, or the box from `lo` to `hi`, lies wholly
  // outside (behind the camera, off to a side, past the far plane).
  bool may_see(const glm::vec3& centre, float radius) const;
  bool may_see(const glm::vec3& lo, const glm::vec3& hi) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // pointing inwards, normalised
};

// The distance from `p` to the box from `lo` to `hi`; 0 inside it.
float distance_to_box(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi);

}  // namespace engine::view
