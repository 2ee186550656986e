// Instanced shapes, the sun, the drawing camera and its image effects.
#include "engine/view/renderer.h"

#include <glm/gtc/matrix_access.hpp>

#include "engine/scene.h"
#include "engine/view/meshes.h"
#include "engine/visual.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace engine::view {

namespace {

const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 i_model;
layout(location = 6) in vec4 i_color;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  // For a rotation times a scale, mat3(model) * (n / scale^2) is the
  // inverse-transpose normal, without an inverse per vertex.
  mat3 m = mat3(i_model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  v_normal = m * (a_normal / max(s2, vec3(1e-8)));
  v_world = world.xyz;
  v_color = i_color;
  gl_Position = u_view_proj * world;
}
)";

const char* kShapeFragment = R"(#version 330 core
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_sun_dir;    // towards the sun
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_end;
uniform vec3 u_eye;
out vec4 frag;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float sun = max(dot(n, u_sun_dir), 0.0);
  // Sky light from above, a little less from the sides and below.
  vec3 light = u_ambient * (0.78 + 0.22 * n.y) + u_sun_color * sun;
  vec3 c = v_color.rgb * light;
  if (u_fog_end > 0.0) {
    float f = clamp(distance(v_world, u_eye) / u_fog_end, 0.0, 1.0);
    c = mix(c, u_fog_color, f * f);
  }
  frag = vec4(c, v_color.a);
}
)";

// One triangle that covers the screen, from gl_VertexID alone.
const char* kFullScreenVertex = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBlurFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_current;
uniform sampler2D u_history;
uniform float u_amount;
out vec4 frag;
void main() {
  frag = vec4(mix(texture(u_current, v_uv).rgb, texture(u_history, v_uv).rgb, u_amount), 1.0);
}
)";

const char* kGradeFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
uniform float u_amount;
out vec4 frag;
void main() {
  vec3 c = texture(u_source, v_uv).rgb;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  frag = vec4(mix(c, vec3(grey), u_amount), 1.0);
}
)";

constexpr ShapeKind kMeshOrder[] = {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Cylinder, ShapeKind::Plane,
                                    ShapeKind::Wedge};
constexpr int kBox = 0, kSphere = 1, kCylinder = 2, kPlane = 3, kWedge = 4;

int mesh_index(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box: return kBox;
    case ShapeKind::Sphere: return kSphere;
    case ShapeKind::Cylinder: return kCylinder;
    case ShapeKind::Plane: return kPlane;
    case ShapeKind::Wedge: return kWedge;
    case ShapeKind::Capsule: break;
  }
  return kBox;
}

glm::vec4 to_vec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

const Color kNoCameraBackground{0.05f, 0.06f, 0.08f, 1.0f};

}  // namespace

Renderer::Renderer() {
  shape_program_ = make_program(kShapeVertex, kShapeFragment, "shapes");
  blur_program_ = make_program(kFullScreenVertex, kBlurFragment, "motion blur");
  grade_program_ = make_program(kFullScreenVertex, kGradeFragment, "grayscale");
  u_view_proj_ = glGetUniformLocation(shape_program_, "u_view_proj");
  u_sun_dir_ = glGetUniformLocation(shape_program_, "u_sun_dir");
  u_sun_color_ = glGetUniformLocation(shape_program_, "u_sun_color");
  u_ambient_ = glGetUniformLocation(shape_program_, "u_ambient");
  u_fog_color_ = glGetUniformLocation(shape_program_, "u_fog_color");
  u_fog_end_ = glGetUniformLocation(shape_program_, "u_fog_end");
  u_eye_ = glGetUniformLocation(shape_program_, "u_eye");
  u_blur_amount_ = glGetUniformLocation(blur_program_, "u_amount");
  u_grey_amount_ = glGetUniformLocation(grade_program_, "u_amount");
  glUseProgram(blur_program_);
  glUniform1i(glGetUniformLocation(blur_program_, "u_current"), 0);
  glUniform1i(glGetUniformLocation(blur_program_, "u_history"), 1);
  glUseProgram(grade_program_);
  glUniform1i(glGetUniformLocation(grade_program_, "u_source"), 0);
  glUseProgram(0);

  glGenBuffers(1, &instance_buffer_);
  glGenVertexArrays(1, &empty_vao_);
  for (int k = 0; k < kMeshKinds; ++k) {
    mesh_data_[k] = make_mesh(kMeshOrder[k]);
    const MeshData& data = mesh_data_[k];
    Mesh& m = meshes_[k];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.index_count = static_cast<GLsizei>(data.indices.size());
    // The per-instance attributes; their offsets are set per draw.
    for (GLuint a = 2; a <= 6; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
}

Renderer::~Renderer() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteProgram(shape_program_);
  glDeleteProgram(blur_program_);
  glDeleteProgram(grade_program_);
}

void Renderer::collect(const Scene& scene, const glm::vec3& eye, const glm::mat4& view_proj) {
  // The six planes of the view volume, pointing inwards and normalised, so
  // that shapes wholly outside (behind the camera, off to the sides, past the
  // far plane) are never sent to the GPU.
  std::array<glm::vec4, 6> planes;
  for (int axis = 0; axis < 3; ++axis) {
    planes[2 * axis] = glm::row(view_proj, 3) + glm::row(view_proj, axis);
    planes[2 * axis + 1] = glm::row(view_proj, 3) - glm::row(view_proj, axis);
  }
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  // Every mesh lies within [-1, 1] on each of its own axes, so a sphere
  // through the corners of that cube bounds it after any model matrix.
  auto may_be_seen = [&](const glm::mat4& model) {
    const glm::vec3 centre(model[3]);
    const float radius = std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                   glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                   glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  };
  for (auto& b : opaque_) b.clear();
  for (auto& b : see_through_) b.clear();
  struct Far {
    float distance;
    int kind;
    Instance instance;
  };
  std::vector<Far> far_first;
  poses_.begin_frame(scene);
  auto add = [&](int kind, const glm::mat4& model, const Color& color) {
    if (color.a <= 0.0f || !may_be_seen(model)) return;
    if (color.a >= 1.0f) {
      opaque_[kind].push_back({model, to_vec4(color)});
    } else {
      far_first.push_back({glm::distance(glm::vec3(model[3]), eye), kind, {model, to_vec4(color)}});
    }
  };
  scene.for_each([&](Object& o) {
    if (!o.active() || o.destroyed()) return;
    const glm::mat4 pose = poses_.pose_of(o);
    for (const auto& c : o.components()) {
      auto* shape = dynamic_cast<const Shape*>(c.get());
      if (!shape || !shape->live()) continue;
      const ShapeKind kind = shape->kind();
      if (kind != ShapeKind::Capsule) {
        add(mesh_index(kind), pose * shape->model_matrix(), shape->color);
        continue;
      }
      // A capsule: a cylinder between two half-buried spheres.
      glm::mat4 base = glm::translate(pose * o.world_matrix(), shape->center);
      if (shape->rotation != glm::vec3(0.0f)) base *= glm::mat4_cast(quat_from_euler(shape->rotation));
      const glm::vec3 s = shape->size;
      const float radius = std::min(s.x, s.z) * 0.5f;
      const float height = std::max(s.y, 2.0f * radius);
      const float middle = height - 2.0f * radius;
      if (middle > 0.0f) add(kCylinder, glm::scale(base, {s.x, middle, s.z}), shape->color);
      for (float sign : {-1.0f, 1.0f})
        add(kSphere, glm::scale(glm::translate(base, {0.0f, sign * middle * 0.5f, 0.0f}), {s.x, 2.0f * radius, s.z}),
            shape->color);
    }
  });
  // See-through shapes are drawn after the solid ones, the farthest first.
  std::stable_sort(far_first.begin(), far_first.end(), [](const Far& a, const Far& b) { return a.distance > b.distance; });
  for (const Far& f : far_first) see_through_[f.kind].push_back(f.instance);
}

void Renderer::draw_batches(const std::array<std::vector<Instance>, kMeshKinds>& batches, bool see_through) {
  std::size_t total = 0;
  for (const auto& b : batches) total += b.size();
  if (total == 0) return;
  // One upload for every kind; each draw reads its own slice.
  const auto bytes = static_cast<GLsizeiptr>(total * sizeof(Instance));
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  if (bytes > instance_capacity_) {
    instance_capacity_ = std::max<GLsizeiptr>(bytes, instance_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);  // orphan last frame's data
  }
  std::size_t offset = 0;
  std::array<std::size_t, kMeshKinds> starts{};
  for (int k = 0; k < kMeshKinds; ++k) {
    starts[k] = offset;
    const auto size = static_cast<GLsizeiptr>(batches[k].size() * sizeof(Instance));
    if (size) glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), size, batches[k].data());
    offset += batches[k].size() * sizeof(Instance);
  }
  lap(FramePhase::Batch);
  for (int k = 0; k < kMeshKinds; ++k) {
    if (batches[k].empty()) continue;
    const Mesh& m = meshes_[k];
    glBindVertexArray(m.vao);
    for (GLuint col = 0; col < 4; ++col)
      glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(starts[k] + col * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(starts[k] + offsetof(Instance, color)));
    // A plane is seen from both sides; solids only from outside. With a
    // see-through batch both sides show as well.
    if (k == kPlane || see_through) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batches[k].size()));
    ++draw_calls_;
    instances_ += static_cast<int>(batches[k].size());
  }
  glBindVertexArray(0);
  lap(FramePhase::Draw);
}

void Renderer::draw(const Scene* scene, int width, int height) {
  draw_calls_ = 0;
  instances_ = 0;
  picture_.ensure(width, height, true);
  const Camera* camera = scene ? drawing_camera(*scene) : nullptr;
  const bool effects = camera && ((camera->object().get<GrayscaleEffect>() && camera->object().get<GrayscaleEffect>()->live()) ||
                                  (camera->object().get<MotionBlurEffect>() && camera->object().get<MotionBlurEffect>()->live()));
  if (!camera) {
    picture_.bind();
    glClearColor(kNoCameraBackground.r, kNoCameraBackground.g, kNoCameraBackground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    last_camera_ = {};
    history_valid_ = false;
    return;
  }
  RenderTarget& target = effects ? scene_ : picture_;
  target.ensure(width, height, true);
  target.bind();
  const Color& clear = camera->clearColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const glm::vec3 eye = camera->object().position();
  const glm::mat4 view_proj =
      camera->projection_matrix(static_cast<float>(width) / static_cast<float>(std::max(height, 1))) *
      camera->view_matrix();
  last_view_proj_ = view_proj;
  last_eye_ = eye;
  collect(*scene, eye, view_proj);
  lap(FramePhase::Walk);
  glm::vec3 towards_sun = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
  glm::vec3 sun_color(0.95f, 0.92f, 0.85f), ambient(0.42f, 0.45f, 0.52f);
  if (const SunLight* sun = scene_sun(*scene)) {
    towards_sun = -glm::normalize(sun->object().forward());
    sun_color = glm::vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
    ambient = glm::vec3(sun->ambient.r, sun->ambient.g, sun->ambient.b);
  }

  glUseProgram(shape_program_);
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(u_sun_dir_, 1, glm::value_ptr(towards_sun));
  glUniform3fv(u_sun_color_, 1, glm::value_ptr(sun_color));
  glUniform3fv(u_ambient_, 1, glm::value_ptr(ambient));
  glUniform3f(u_fog_color_, clear.r, clear.g, clear.b);
  glUniform1f(u_fog_end_, camera->fogEnd);
  glUniform3fv(u_eye_, 1, glm::value_ptr(eye));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  // The camera's mirrored z (see Camera::view_matrix) turns counter-clockwise
  // triangles clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  draw_batches(opaque_, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw_batches(see_through_, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  lap(FramePhase::Draw);

  const bool camera_changed = camera->handle() != last_camera_;
  last_camera_ = camera->handle();
  if (effects) post_process(*camera, camera_changed);
  else history_valid_ = false;
  lap(FramePhase::Post);
}

void Renderer::lap(FramePhase phase) {
  if (!clock_) return;
  if (exact_) glFinish();
  clock_->lap(phase);
}

Renderer::Baseline Renderer::flat_baseline(int repeats) {
  baseline_triangles_.clear();
  auto add = [&](int kind, const Instance& in, bool two_sided) {
    const MeshData& mesh = mesh_data_[kind];
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      glm::vec3 p[3];
      for (int j = 0; j < 3; ++j) p[j] = glm::vec3(in.model * glm::vec4(mesh.vertices[mesh.indices[i + j]].position, 1.0f));
      // A triangle seen from both sides is turned to face the eye, so that
      // the baseline culls what the frame culled and keeps what it kept.
      if (two_sided && glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), last_eye_ - p[0]) < 0.0f) std::swap(p[1], p[2]);
      baseline_triangles_.insert(baseline_triangles_.end(), {p[0], p[1], p[2]});
    }
  };
  for (int k = 0; k < kMeshKinds; ++k) {
    for (const Instance& in : opaque_[k]) add(k, in, k == kPlane);
    for (const Instance& in : see_through_[k]) add(k, in, true);
  }
  if (!baseline_) baseline_ = std::make_unique<FlatBaseline>();
  Baseline b;
  b.triangles = baseline_triangles_.size() / 3;
  glFrontFace(GL_CW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  b.ms = baseline_->measure(baseline_triangles_, last_view_proj_, picture_.width(), picture_.height(), repeats);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  return b;
}

void Renderer::post_process(const Camera& camera, bool camera_changed) {
  const int w = scene_.width(), h = scene_.height();
  GLuint source = scene_.texture();
  glBindVertexArray(empty_vao_);
  glActiveTexture(GL_TEXTURE0);

  const auto* blur = camera.object().get<MotionBlurEffect>();
  if (blur && blur->live()) {
    for (RenderTarget& t : history_)
      if (t.ensure(w, h, false)) history_valid_ = false;
    if (camera_changed) history_valid_ = false;
    RenderTarget& previous = history_[history_index_];
    RenderTarget& next = history_[1 - history_index_];
    next.bind();
    glUseProgram(blur_program_);
    // Until there is a history the frame is blended with itself.
    glUniform1f(u_blur_amount_, history_valid_ ? std::clamp(blur->amount, 0.0f, 0.95f) : 0.0f);
    glBindTexture(GL_TEXTURE_2D, source);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, history_valid_ ? previous.texture() : source);
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    history_index_ = 1 - history_index_;
    history_valid_ = true;
    source = next.texture();
  } else {
    history_valid_ = false;
  }

  const auto* grey = camera.object().get<GrayscaleEffect>();
  picture_.bind();
  glUseProgram(grade_program_);
  glUniform1f(u_grey_amount_, grey && grey->live() ? std::clamp(grey->amount, 0.0f, 1.0f) : 0.0f);
  glBindTexture(GL_TEXTURE_2D, source);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glBindVertexArray(0);
}

void Renderer::present(int window_width, int window_height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, window_width, window_height);
  glBlitFramebuffer(0, 0, picture_.width(), picture_.height(), 0, 0, window_width, window_height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> Renderer::read_pixels(int& width, int& height) {
  width = picture_.width();
  height = picture_.height();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL's rows run bottom to top; pictures run top to bottom.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
    std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return rgb;
}

}  // namespace engine::view
