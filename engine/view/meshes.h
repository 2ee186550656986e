// The unit solids that shapes are drawn with, built once on the CPU: each
// fits the box from -0.5 to 0.5 on every axis, with outward normals and
// triangles wound counter-clockwise as seen from outside. Round solids come
// in three details, for near, middling and far; the flat-faced ones are the
// same in all three.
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

enum class MeshDetail { Near, Mid, Far };
constexpr int kMeshDetails = 3;

// The mesh of a kind. A capsule has none of its own: it is drawn as a
// cylinder and two spheres, so its ends stay round however it is stretched.
MeshData make_mesh(ShapeKind kind, MeshDetail detail = MeshDetail::Near);

// A box or a plane whose faces are cut into `across` x `along` quads (along
// its x and z; a box's sides are cut the same way, not up its height). Every
// quad is 4 vertices and 6 indices, one after the other, so that the quads of
// a long street can be given to the areas of the ground they lie in.
MeshData make_divided(ShapeKind kind, int across, int along);

}  // namespace engine::view
