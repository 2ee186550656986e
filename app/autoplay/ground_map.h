// Where one can go on the ground, as a player sees it: a grid over a piece
// of the scene marking every spot where something that does not move (a
// wall, a tree, a building, a kiosk) stands between knee and head height,
// and the shortest way between two spots that keeps clear of them by a
// given margin. The streets lead across the city; this finds the gate in
// the wall, the path through the park, the way round the crates.
#pragma once

#include "engine/scene.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace autoplay {

class GroundMap {
 public:
  static constexpr float kCell = 0.5f;  // metres a cell

  // Marks the still colliders within the rectangle (x0, z0) .. (x1, z1).
  void build(const engine::Scene& scene, glm::vec2 lo, glm::vec2 hi);
  bool contains(glm::vec2 p) const;
  bool blocked(glm::vec2 p) const;

  // The shortest way from `from` to `to` keeping `clearance` metres from
  // everything marked, as corner points (from first, to last), straightened
  // where the straight line is clear. Empty when there is none. A start or
  // goal inside the margin (a goal against a wall) is let out of it first.
  std::vector<glm::vec2> way(glm::vec2 from, glm::vec2 to, float clearance) const;

 private:
  int index(int x, int z) const { return z * width_ + x; }
  glm::ivec2 cell_of(glm::vec2 p) const;
  glm::vec2 centre_of(glm::ivec2 c) const;
  bool line_clear(glm::ivec2 a, glm::ivec2 b, const std::vector<std::uint8_t>& free) const;

  glm::vec2 lo_{0.0f};
  int width_ = 0, depth_ = 0;
  std::vector<std::uint8_t> solid_;
};

}  // namespace autoplay
