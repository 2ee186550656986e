// Shapes to unit solids.
#include "engine/view/shape_parts.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine::view {

ShapeParts shape_parts(ShapeKind kind, const glm::vec3& center, const glm::vec3& size, const glm::vec3& rotation,
                       const glm::mat4& drawn) {
  ShapeParts out;
  // Translation, then rotation, then scale: the centre is in the object's own space, and the size
  // stretches the solid along its already turned axes.
  glm::mat4 base = glm::translate(drawn, center);
  if (rotation != glm::vec3(0.0f)) base *= glm::mat4_cast(quat_from_euler(rotation));
  if (kind != ShapeKind::Capsule) {
    out.parts[0] = {kind, glm::scale(base, size)};
    out.count = 1;
    return out;
  }
  const glm::vec3 s = size;
  const float radius = std::min(s.x, s.z) * 0.5f;
  // A capsule is never shorter than its round ends. Size (1, 3, 1) gives radius 0.5, middle 2 and
  // spheres at y -1 and 1; size (1, 0.5, 1) is raised to height 1, so middle is 0, the cylinder is
  // left out and both spheres coincide.
  const float height = std::max(s.y, 2.0f * radius);
  const float middle = height - 2.0f * radius;
  if (middle > 0.0f) out.parts[out.count++] = {ShapeKind::Cylinder, glm::scale(base, {s.x, middle, s.z})};
  for (float sign : {-1.0f, 1.0f})
    out.parts[out.count++] = {ShapeKind::Sphere, glm::scale(glm::translate(base, {0.0f, sign * middle * 0.5f, 0.0f}),
                                                            {s.x, 2.0f * radius, s.z})};
  return out;
}

Bound bound_of(const glm::mat4& model) {
  // Half the diagonal of the unit cube's image.
  const float r2 = glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                   glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                   glm::dot(glm::vec3(model[2]), glm::vec3(model[2]));
  // With perpendicular axes of lengths 2, 2 and 1, r2 is 9 and the radius 1.5.
  return {glm::vec3(model[3]), 0.5f * std::sqrt(r2)};
}

}  // namespace engine::view
