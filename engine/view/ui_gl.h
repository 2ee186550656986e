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

  // Round shapes drawn as one quad each, their soft edges worked out per
  // pixel: a box with round corners filled with the quad's colour, and an
  // edge along the outline of a box of the same middle over it, of its own
  // colour, each optional. The quad's texture coordinates name the shape
  // (its index, in u) in the table given to draw; the quad must reach a
  // pixel past the shape all round.
  struct RoundShape {
    float cx, cy, hx, hy;      // the middle and half the size of the filled box, in pixels
    float radius;              // of its corners, at most the smaller half size
    float edge_hx, edge_hy;    // half the size of the box the edge runs along
    float edge_radius;
    float edge;                // the edge's width; 0: none
    float edge_rg, edge_ba;    // its colour's bytes, red * 256 + green and blue * 256 + alpha
    float edge_only;           // 1: no fill, the quad's colour is the edge's
  };
  static constexpr int kMostRoundShapes = 64;

  // Draws the lists into the bound framebuffer of that size, blended over it.
  void draw(const ImDrawData& data, int width, int height, const RoundShape* shapes = nullptr, int shape_count = 0);

  // The texture ids that mark commands of plain colour (no texture look-up),
  // of plain colour that covers what it is drawn over (drawn without
  // blending, which costs a read of every pixel), and of round shapes.
  static constexpr GLuint kPlain = 0xFFFFFFF0u;
  static constexpr GLuint kOpaque = 0xFFFFFFF2u;
  static constexpr GLuint kRound = 0xFFFFFFF1u;
  int draw_calls() const { return draw_calls_; }

  // What the last draw cost (no build_ms), counted while `counting` is on.
  bool counting = false;
  const UiCost& cost() const { return cost_; }

 private:
  GLuint textured_ = 0, text_ = 0, plain_ = 0, round_ = 0, vao_ = 0, vertices_ = 0, indices_ = 0, font_ = 0;
  GLint textured_size_ = -1, text_size_ = -1, plain_size_ = -1, round_size_ = -1, round_shapes_ = -1;
  GLsizeiptr vertex_capacity_ = 0, index_capacity_ = 0;
  int draw_calls_ = 0;
  UiCost cost_;
};

}  // namespace engine::view
