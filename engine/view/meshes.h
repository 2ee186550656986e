// The unit solids that shapes are drawn with, built once on the CPU: each
// fits the box from -0.5 to 0.5 on every axis, with outward normals and
// triangles wound counter-clockwise as seen from outside.
#pragma once

#include "engine/visual.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine::view {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// The mesh of a kind. A capsule has none of its own: it is drawn as a
// cylinder and two spheres, so its ends stay round however it is stretched.
MeshData make_mesh(ShapeKind kind);

}  // namespace engine::view
