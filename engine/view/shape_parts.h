// A shape as the unit solids it is drawn with: one for most kinds, a
// cylinder between two half-buried spheres for a capsule (so that its ends
// stay round however it is stretched).
#pragma once

#include "engine/visual.h"

#include <glm/mat4x4.hpp>

#include <array>

namespace engine::view {

struct ShapePart {
  ShapeKind kind = ShapeKind::Box;  // never Capsule
  glm::mat4 model{1.0f};            // the unit solid to world
};

struct ShapeParts {
  std::array<ShapePart, 3> parts;
  int count = 0;
  const ShapePart* begin() const { return parts.data(); }
  const ShapePart* end() const { return parts.data() + count; }
};

// The parts of a shape of `kind` with those fields (see Shape) whose object
// is drawn with the matrix `drawn`.
ShapeParts shape_parts(ShapeKind kind, const glm::vec3& center, const glm::vec3& size, const glm::vec3& rotation,
                       const glm::mat4& drawn);

// A sphere round the unit solid after `model`: every mesh lies within
// [-0.5, 0.5] on its own axes.
struct Bound {
  glm::vec3 centre;
  float radius;
};
Bound bound_of(const glm::mat4& model);

}  // namespace engine::view
