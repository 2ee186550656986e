// The yardstick of the frame-time breakdown: the triangles a frame drew,
// drawn again with one flat shader in one draw call into a picture of the
// same size. What the 3D draw costs beyond this is spent on the way the
// triangles are drawn (calls, shading, state), not on how many there are.
#pragma once

#include "engine/view/frame_profile.h"
#include "engine/view/gl.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine::view {

class FlatBaseline {
 public:
  FlatBaseline();  // needs a current OpenGL 3.3 context
  ~FlatBaseline();
  FlatBaseline(const FlatBaseline&) = delete;
  FlatBaseline& operator=(const FlatBaseline&) = delete;

  // Draws `triangles` (world positions, three to a triangle) seen through
  // `view_proj` into a cleared picture of its own of `width` x `height`,
  // `repeats` times, each waited for, with the face culling that is set;
  // the mean milliseconds of one.
  double measure(const std::vector<glm::vec3>& triangles, const glm::mat4& view_proj, int width, int height,
                 int repeats);
  // Counts the fragments of `triangles` (as above, in the frame's order).
  FragmentCount count(const std::vector<glm::vec3>& triangles, const glm::mat4& view_proj, int width, int height);

 private:
  RenderTarget target_;
  GLuint program_ = 0, vao_ = 0, buffer_ = 0;
  GLint u_view_proj_ = -1;
  GLuint query_ = 0;
  std::vector<glm::vec3> sorted_;
};

}  // namespace engine::view
