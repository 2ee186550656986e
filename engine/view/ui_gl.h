// The UI's draw lists to OpenGL, made for a software renderer: one buffer
// and one vertex layout kept between frames, and pixels of plain colour
// drawn without a texture look-up.
#pragma once

#include "engine/view/frame_profile.h"
#include "engine/view/gl.h"

struct ImDrawData;

namespace engine::view {

class UiGl {
 public:
  UiGl();  // needs a current OpenGL 3.3 context; uploads ImGui's font atlas
  ~UiGl();
  UiGl(const UiGl&) = delete;
  UiGl& operator=(const UiGl&) = delete;

  // Draws the lists into the bound framebuffer of that size, blended over it.
  void draw(const ImDrawData& data, int width, int height);

  // The texture id that marks commands of plain colour (no texture look-up).
  static constexpr GLuint kPlain = 0xFFFFFFF0u;
  int draw_calls() const { return draw_calls_; }

  // What the last draw cost (no build_ms), counted while `counting` is on.
  bool counting = false;
  const UiCost& cost() const { return cost_; }

 private:
  GLuint textured_ = 0, plain_ = 0, vao_ = 0, vertices_ = 0, indices_ = 0, font_ = 0;
  GLint textured_size_ = -1, plain_size_ = -1;
  GLsizeiptr vertex_capacity_ = 0, index_capacity_ = 0;
  int draw_calls_ = 0;
  UiCost cost_;
};

}  // namespace engine::view
