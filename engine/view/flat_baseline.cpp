// One flat draw call of a frame's triangles, timed.
#include "engine/view/flat_baseline.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace engine::view {

namespace {

// Draws a list of triangles with the plainest possible shader into a target of its own, either to
// time the draw or to count its fragments. The constructor sets up one program, vertex array and
// buffer, which measure() and count() share; each call refills the buffer, so nothing carries over
// from one call's triangles to the next. Both change depth, blend, program and framebuffer state
// and end with the default framebuffer bound and depth testing off. An OpenGL context must be
// current for the object's whole life, its destruction included.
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
  // The vertex array records which buffer was bound when the attribute pointer was set, so the
  // buffer must be bound first. Later uploads refill that same buffer and need no new setup.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindVertexArray(0);
}

FlatBaseline::~FlatBaseline() {
  // The query exists only once count() has run.
  if (query_) glDeleteQueries(1, &query_);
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
    // The clear is inside the timed part. It also resets the depth, without which a second repeat
    // would fail the depth test against the first and cost less.
    glClearColor(0.5f, 0.6f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    // Draw calls may return before the work is done; waiting here makes the time cover the drawing
    // and not just its submission.
    glFinish();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return total / repeats;
}

FragmentCount FlatBaseline::count(const std::vector<glm::vec3>& triangles, const glm::mat4& view_proj, int width,
                                  int height) {
  FragmentCount out;
  const std::size_t n = triangles.size() / 3;
  // The ground layers by height (to the millimetre), the rest after them.
  std::map<long, std::vector<std::size_t>> layers;
  std::vector<std::size_t> rest;
  for (std::size_t t = 0; t < n; ++t) {
    const glm::vec3 *p = &triangles[t * 3];
    // Level means all three heights within a millimetre of the first corner's. The first corner
    // also gives the key: a height of 0.0124 goes to layer 12.
    const bool level = std::abs(p[0].y - p[1].y) < 1e-3f && std::abs(p[0].y - p[2].y) < 1e-3f && p[0].y < 0.5f;
    if (level) layers[std::lround(p[0].y * 1000.0f)].push_back(t);
    else rest.push_back(t);
  }
  // The buffer holds each triangle twice: first in the frame's order, then grouped by layer. With
  // 10 triangles, of which 3 and 1 are in two layers, the groups start at vertices 30 and 39 and
  // the rest at 42.
  sorted_.assign(triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(n * 3));
  struct Range {
    GLint first;
    GLsizei count;
  };
  std::vector<Range> ranges;
  auto append = [&](const std::vector<std::size_t>& list) {
    ranges.push_back({static_cast<GLint>(sorted_.size()), static_cast<GLsizei>(list.size() * 3)});
    for (std::size_t t : list) sorted_.insert(sorted_.end(), triangles.begin() + static_cast<std::ptrdiff_t>(t * 3),
                                              triangles.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
  };
  for (const auto& [key, list] : layers) append(list);
  append(rest);

  if (!query_) glGenQueries(1, &query_);
  target_.ensure(width, height, true);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sorted_.size() * sizeof(glm::vec3)), sorted_.data(),
               GL_STATIC_DRAW);
  target_.bind();
  glViewport(0, 0, width, height);
  glUseProgram(program_);
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  glBindVertexArray(vao_);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  const double screen = static_cast<double>(std::max(width, 1)) * std::max(height, 1);
  auto samples = [&](GLint first, GLsizei count) {
    glBeginQuery(GL_SAMPLES_PASSED, query_);
    glDrawArrays(GL_TRIANGLES, first, count);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint got = 0;
    // Asking for the result waits until the driver has it, so the passes run strictly one after
    // another.
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &got);
    return static_cast<double>(got) / screen;
  };
  glClearColor(0.5f, 0.6f, 0.8f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const auto all = static_cast<GLsizei>(n * 3);
  // Every fragment, whatever lies in front.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_ALWAYS);
  out.rasterized = samples(0, all);
  std::vector<double> drawn;
  for (const Range& r : ranges) drawn.push_back(samples(r.first, r.count));
  // The frame as drawn.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  out.passed = samples(0, all);
  // What of each layer is left in the finished picture.
  glDepthMask(GL_FALSE);
  // The same vertices through the same shader give the same depth again, so a fragment passes
  // where it is the nearest one. Two surfaces at exactly the same depth both count as seen.
  glDepthFunc(GL_LEQUAL);
  std::size_t k = 0;
  for (const auto& [key, list] : layers) {
    // The map is walked in the same order as when the ranges were made, so k matches both lists;
    // after the loop it stands at the rest.
    out.layers.push_back({static_cast<float>(key) / 1000.0f, list.size(), drawn[k], samples(ranges[k].first, ranges[k].count)});
    ++k;
  }
  out.rest = {0.0f, rest.size(), drawn[k], samples(ranges[k].first, ranges[k].count)};
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return out;
}

}  // namespace engine::view
