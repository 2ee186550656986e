// OpenGL for the view: the headers and small helpers for shaders, buffers
// and render targets.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace engine::view {

// Compiles and links a program; throws std::runtime_error with the driver's log.
GLuint make_program(const char* vertex_source, const char* fragment_source, const std::string& label);

// A colour texture with an optional depth buffer to draw into.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget() { release(); }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the target when the size changed; true when it did.
  bool ensure(int width, int height, bool with_depth);
  void bind() const;
  GLuint framebuffer() const { return fbo_; }
  GLuint texture() const { return color_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool with_depth_ = false;
};

}  // namespace engine::view
