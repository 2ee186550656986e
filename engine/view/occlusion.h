// What the big buildings hide: their boxes drawn into a coarse depth
// picture on the CPU, against which the squares of still geometry and the
// moving shapes are tested before they are sent to be drawn. A street
// between towers sees little of the city, and a software renderer pays for
// every triangle it is sent, seen or not. The test never hides what could
// show: a coarse pixel counts as covered only where a box covers all of it,
// at the box's farthest depth there.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <vector>

namespace engine::view {

class OcclusionBuffer {
 public:
  static constexpr int kWidth = 160, kHeight = 90;  // coarse pixels over the whole view

  // Starts a frame seen through `view_proj`, with nothing in it.
  void begin(const glm::mat4& view_proj);
  // Adds a box (the unit cube after `model`) that hides what lies behind it.
  // One that reaches behind the eye is left out.
  void add_box(const glm::mat4& model);
  // False only when the box from `lo` to `hi` lies wholly behind the boxes added.
  bool may_see(const glm::vec3& lo, const glm::vec3& hi) const;

  int boxes() const { return boxes_; }

 private:
  void add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

  glm::mat4 view_proj_{1.0f};
  std::vector<float> depth_ = std::vector<float>(kWidth * kHeight, 2.0f);  // nearest covering depth; 2: none
  int boxes_ = 0;
  bool empty_ = true;
};

}  // namespace engine::view
