// One flat draw call of a frame's triangles, timed.
#include "engine/view/flat_baseline.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>

namespace engine::view {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * vec4(a_position, 1.0); }
)";

const char* kFragment = R"(#version 330 core
out vec4 frag;
void main() { frag = vec4(0.5, 0.5, 0.5, 1.0); }
)";

}  // namespace

FlatBaseline::FlatBaseline() {
  program_ = make_program(kVertex, kFragment, "flat baseline");
  u_view_proj_ = glGetUniformLocation(program_, "u_view_proj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindVertexArray(0);
}

FlatBaseline::~FlatBaseline() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

double FlatBaseline::measure(const std::vector<glm::vec3>& triangles, const glm::mat4& view_proj, int width,
                             int height, int repeats) {
  target_.ensure(width, height, true);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(glm::vec3)), triangles.data(),
               GL_STATIC_DRAW);
  target_.bind();
  glUseProgram(program_);
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  glBindVertexArray(vao_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFinish();  // the upload is not part of the draw
  double total = 0.0;
  repeats = std::max(repeats, 1);
  for (int i = 0; i < repeats; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    glClearColor(0.5f, 0.6f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    glFinish();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return total / repeats;
}

}  // namespace engine::view
