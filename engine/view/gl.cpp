// Shader and render-target helpers.
#include "engine/view/gl.h"

#include <stdexcept>
#include <vector>

namespace engine::view {

namespace {
// Builds shader programs and manages an off-screen picture to draw into. Both compiling and
// linking check the driver's status, and on failure copy its log, delete the failed object and
// throw. A render target is made by ensure(), which rebuilds it when the size or the need for
// depth changes, and then selected with bind(); ensure() must come first, since a target starts
// without a framebuffer.
GLuint compile(GLenum kind, const char* source, const std::string& label) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // One byte more than reported, so the text is terminated even when the driver reports a length
    // of 0.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("shader " + label + " does not compile: " + log.data());
  }
  return shader;
}
}  // namespace

GLuint make_program(const char* vertex_source, const char* fragment_source, const std::string& label) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, label + " (vertex)");
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, label + " (fragment)");
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    throw std::runtime_error("shader " + label + " does not link: " + log.data());
  }
  return program;
}

bool RenderTarget::ensure(int width, int height, bool with_depth) {
  if (fbo_ && width == width_ && height == height_ && with_depth == with_depth_) return false;
  release();
  width_ = width;
  height_ = height;
  with_depth_ = with_depth;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default filter expects mipmaps, and this texture has one level; without this setting it
  // could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (with_depth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the driver refuses a " + std::to_string(width) + "x" + std::to_string(height) +
                             " render target");
  // A rebuild leaves the new framebuffer bound, but an early return binds nothing, so callers
  // still need bind().
  return true;
}

void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::release() {
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (color_) glDeleteTextures(1, &color_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  // Zeroed names make a second release harmless and tell ensure() that there is nothing to reuse.
  fbo_ = color_ = depth_ = 0;
}

}  // namespace engine::view
