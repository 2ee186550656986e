// The scene walk, the instanced and merged draws, the sun, the drawing
// camera and its image effects.
#include "engine/view/renderer.h"

#include "engine/engine.h"
#include "engine/physics/body.h"
#include "engine/scene.h"
#include "engine/view/shape_parts.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::view {

namespace {

// Light is worked out per vertex: the faces of boxes are flat, so it is the
// same as per pixel there, and round shapes are cut finely enough that the
// difference does not show. The fog is per pixel (a long street is two
// triangles), from the squared distance, which interpolates the eye's offset
// exactly and needs no square root: (d / end)^2 = |p - eye|^2 / end^2.
const char* kLight = R"(
uniform vec3 u_sun_dir;    // towards the sun
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
vec3 light(vec3 n) {
  // Sky light from above, a little less from the sides and below.
  return u_ambient * (0.78 + 0.22 * n.y) + u_sun_color * max(dot(n, u_sun_dir), 0.0);
}
)";

const char* kTint = R"(
uniform vec4 u_tint;  // a plain colour over the whole picture (the UI's backdrop), folded in
vec3 tinted(vec3 c) { return mix(c, u_tint.rgb, u_tint.a); }
)";

const char* kInstancedVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 i_model;
layout(location = 6) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
out vec4 v_color;
#ifdef TWO_SIDED
out vec4 v_back;
#endif
out vec3 v_eye;
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  // For a rotation times a scale, mat3(model) * (n / scale^2) is the
  // inverse-transpose normal, without an inverse per vertex.
  mat3 m = mat3(i_model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (a_normal / max(s2, vec3(1e-8))));
  v_color = vec4(i_color.rgb * light(n), i_color.a);
#ifdef TWO_SIDED
  v_back = vec4(i_color.rgb * light(-n), i_color.a);
#endif
  v_eye = world.xyz - u_eye;
  gl_Position = u_view_proj * world;
}
)";

// Still geometry is baked in pieces no longer than StaticBatches::kPiece,
// short enough for the fog to be worked out per vertex as well, as long as
// the fog reaches far: across a piece the squared distance strays from a
// straight line by up to half the piece's length squared, a hundredth of
// the squared fog end of the mission's camera. Its pixels then only pass on
// their colour. A nearer fog is worked out per pixel, as for moving shapes.
const char* kStillVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_k;
out vec4 v_color;
#ifdef PIXEL_FOG
out vec3 v_eye;
#endif
void main() {
  vec3 c = a_color.rgb * light(normalize(a_normal));
  vec3 e = a_position - u_eye;
#ifdef PIXEL_FOG
  v_color = vec4(c, a_color.a);
  v_eye = e;
#else
  v_color = vec4(tinted(mix(c, u_fog_color, min(dot(e, e) * u_fog_k, 1.0))), a_color.a);
#endif
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* kStillFragment = R"(
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

const char* kShapeFragment = R"(
in vec4 v_color;
#ifdef TWO_SIDED
in vec4 v_back;
#endif
in vec3 v_eye;
uniform vec3 u_fog_color;
uniform float u_fog_k;  // 1 / fog end^2, or 0 for no fog
out vec4 frag;
void main() {
#ifdef TWO_SIDED
  vec4 c = gl_FrontFacing ? v_color : v_back;
#else
  vec4 c = v_color;
#endif
  frag = vec4(tinted(mix(c.rgb, u_fog_color, min(dot(v_eye, v_eye) * u_fog_k, 1.0))), c.a);
}
)";

// The largest share of the fog's reach (squared) that fog worked out per
// vertex may stray by.
constexpr float kVertexFogError = 0.012f;

// One triangle that covers the viewport, from gl_VertexID alone. The
// picture it reads may fill only the lower left of its texture.
const char* kFullScreenVertex = R"(#version 330 core
uniform vec2 u_uv;  // the share of the source texture the picture fills
out vec2 v_uv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  v_uv = p * u_uv;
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

// Grayscale, and the last pass that brings the picture to the target.
const char* kGradeFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
uniform float u_amount;
uniform vec2 u_uv_max;  // the middle of the picture's last texels: nothing beyond them blends in
uniform vec4 u_tint;    // a plain colour over the whole picture (the UI's backdrop), folded in
out vec4 frag;
void main() {
  vec3 c = texture(u_source, min(v_uv, u_uv_max)).rgb;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  frag = vec4(mix(mix(c, vec3(grey), u_amount), u_tint.rgb, u_tint.a), 1.0);
}
)";

std::string shader(const char* define, const char* body, bool lit) {
  return std::string("#version 330 core\n") + define + kTint + (lit ? kLight : "") + body;
}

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

glm::mat4 local_matrix(const Object& o) {
  return glm::translate(glm::mat4(1.0f), o.local_position()) * glm::mat4_cast(o.local_rotation()) *
         glm::scale(glm::mat4(1.0f), o.local_scale());
}

const Color kNoCameraBackground{0.05f, 0.06f, 0.08f, 1.0f};

// Still shapes checked against their components each frame: a city of
// three thousand is gone through about every quarter of a second.
constexpr int kChecksPerFrame = 200;

// The details' reach at 720 pixels high through a 60 degree lens; larger
// pictures and narrower lenses show things bigger, so it grows with them.
constexpr float kNearEnd = 50.0f, kMidEnd = 150.0f;
// The buildings that hide the rest: the big boxes of the squares this near,
// at most this many.
constexpr float kOccluderReach = 200.0f;
constexpr int kMostOccluders = 400;

// A moving shape's detail goes by the size it is drawn at: the radius of
// the sphere round it in pixels. Round ones are then off their outline by
// half a pixel at most (see make_mesh), so that a car in the garage's
// showroom keeps its round wheels.
constexpr float kNearPixels = 25.0f, kMidPixels = 11.0f;

}  // namespace

Renderer::Renderer() {
  auto program = [](const char* vertex, const char* fragment, const char* define, const char* label) {
    Program p;
    p.id = make_program(shader(define, vertex, true).c_str(), shader(define, fragment, false).c_str(), label);
    p.view_proj = glGetUniformLocation(p.id, "u_view_proj");
    p.sun_dir = glGetUniformLocation(p.id, "u_sun_dir");
    p.sun_color = glGetUniformLocation(p.id, "u_sun_color");
    p.ambient = glGetUniformLocation(p.id, "u_ambient");
    p.fog_color = glGetUniformLocation(p.id, "u_fog_color");
    p.fog_k = glGetUniformLocation(p.id, "u_fog_k");
    p.eye = glGetUniformLocation(p.id, "u_eye");
    p.tint = glGetUniformLocation(p.id, "u_tint");
    return p;
  };
  solid_ = program(kInstancedVertex, kShapeFragment, "", "shapes");
  two_sided_ = program(kInstancedVertex, kShapeFragment, "#define TWO_SIDED\n", "two-sided shapes");
  still_ = program(kStillVertex, kStillFragment, "", "still shapes");
  still_near_fog_ = program(kStillVertex, kShapeFragment, "#define PIXEL_FOG\n", "still shapes in a near fog");
  blur_program_ = make_program(kFullScreenVertex, kBlurFragment, "motion blur");
  grade_program_ = make_program(kFullScreenVertex, kGradeFragment, "grayscale");
  u_blur_amount_ = glGetUniformLocation(blur_program_, "u_amount");
  u_blur_uv_ = glGetUniformLocation(blur_program_, "u_uv");
  u_grade_amount_ = glGetUniformLocation(grade_program_, "u_amount");
  u_grade_uv_ = glGetUniformLocation(grade_program_, "u_uv");
  u_grade_uv_max_ = glGetUniformLocation(grade_program_, "u_uv_max");
  u_grade_tint_ = glGetUniformLocation(grade_program_, "u_tint");
  glUseProgram(blur_program_);
  glUniform1i(glGetUniformLocation(blur_program_, "u_current"), 0);
  glUniform1i(glGetUniformLocation(blur_program_, "u_history"), 1);
  glUseProgram(grade_program_);
  glUniform1i(glGetUniformLocation(grade_program_, "u_source"), 0);
  glUseProgram(0);

  glGenBuffers(1, &instance_buffer_);
  glGenVertexArrays(1, &empty_vao_);
  for (int k = 0; k < kMeshKinds; ++k) {
    for (int d = 0; d < kMeshDetails; ++d) {
      mesh_data_[k][d] = make_mesh(kMeshOrder[k], static_cast<MeshDetail>(d));
      const MeshData& data = mesh_data_[k][d];
      Mesh& m = meshes_[k][d];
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
  }

  glGenVertexArrays(1, &still_vao_);
  glGenBuffers(1, &still_vertices_);
  glGenBuffers(1, &still_indices_);
  glBindVertexArray(still_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, still_vertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, still_indices_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StaticVertex),
                        reinterpret_cast<void*>(offsetof(StaticVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, sizeof(StaticVertex),
                        reinterpret_cast<void*>(offsetof(StaticVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StaticVertex),
                        reinterpret_cast<void*>(offsetof(StaticVertex, color)));
  glBindVertexArray(0);
}

Renderer::~Renderer() {
  for (auto& details : meshes_) {
    for (Mesh& m : details) {
      glDeleteBuffers(1, &m.vertices);
      glDeleteBuffers(1, &m.indices);
      glDeleteVertexArrays(1, &m.vao);
    }
  }
  glDeleteBuffers(1, &still_vertices_);
  glDeleteBuffers(1, &still_indices_);
  glDeleteVertexArrays(1, &still_vao_);
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteVertexArrays(1, &empty_vao_);
  for (const Program* p : {&solid_, &two_sided_, &still_, &still_near_fog_}) glDeleteProgram(p->id);
  glDeleteProgram(blur_program_);
  glDeleteProgram(grade_program_);
}

// Parents before children, in scene order, as Scene::for_each goes, but
// pruned: hidden subtrees and still geometry are not entered. World
// matrices are built on the way down, characters' limbs swung as they go.
void Renderer::walk(const Object& o, const glm::mat4& parent, const LimbPose* pose) {
  if (!o.active() || o.destroyed()) return;
  // The registered types are exact (none of these five is derived from),
  // so a component's type tells its class without a cast that asks.
  const Rigidbody* body = nullptr;
  for (const auto& c : o.components()) {
    const TypeInfo* t = &c->type();
    if (t == types_.still) {
      if (const auto* marker = static_cast<const StaticGeometry*>(c.get()); marker->enabled()) {
        static_.visit(*marker);
        return;
      }
    } else if (t == types_.body && !body) {
      body = static_cast<const Rigidbody*>(c.get());
    }
  }
  const std::optional<LimbPose> own = poses_.character(o);
  const LimbPose* drawn_pose = own ? &*own : pose;
  glm::mat4 world = parent * (drawn_pose ? Poses::posed_local(o, *drawn_pose, own.has_value()) : local_matrix(o));
  // A body the physics moves is drawn gliding between its last two steps;
  // what rides on it (wheels, a seated driver) goes with it.
  if (body) world = body->drawn_correction(step_share_) * world;
  for (const auto& c : o.components()) {
    const TypeInfo* t = &c->type();
    if (t == types_.shape) {
      const auto* shape = static_cast<const Shape*>(c.get());
      if (!shape->enabled() || shape->color.a <= 0.0f) continue;
      for (const ShapePart& p : shape_parts(shape->kind(), shape->center, shape->size, shape->rotation, world))
        items_.push_back({p.kind, p.model, shape->color});
    } else if (t == types_.camera) {
      // The highest depth draws; on a tie the later one in scene order.
      const auto* camera = static_cast<const Camera*>(c.get());
      if (camera->enabled() && (!camera_ || camera->depth >= camera_->depth)) camera_ = camera;
    } else if (t == types_.sun) {
      const auto* sun = static_cast<const SunLight*>(c.get());
      if (sun->enabled() && !sun_) sun_ = sun;
    }
  }
  for (const auto& child : o.children()) walk(*child, world, drawn_pose);
}

glm::mat4 Renderer::camera_glide(const Camera& camera) const {
  // The body named by the camera, else the nearest one it is under.
  const Object* o = camera.follows.empty() ? &camera.object() : camera.follows.try_get();
  for (; o; o = o->parent())
    if (const auto* body = o->get<Rigidbody>()) return body->drawn_correction(step_share_);
  return glm::mat4(1.0f);
}

void Renderer::batch(const glm::vec3& eye, const Frustum& frustum, const DetailRanges& ranges,
                     float pixels_per_radian) {
  for (auto& details : opaque_)
    for (auto& b : details) b.clear();
  for (auto& details : see_through_)
    for (auto& b : details) b.clear();
  far_first_.clear();
  auto detail_at = [&](float radius, float d) {
    const float pixels = radius * pixels_per_radian / std::max(d, 0.01f);
    return pixels >= kNearPixels ? 0 : pixels >= kMidPixels ? 1 : 2;
  };
  int order = 0;
  auto add = [&](ShapeKind kind, const glm::mat4& model, const Color& color) {
    const Bound b = bound_of(model);
    const float d = glm::distance(b.centre, eye);
    if (d - b.radius > ranges.draw_end || !frustum.may_see(b.centre, b.radius)) return;
    if (!occlusion_.may_see(b.centre - glm::vec3(b.radius), b.centre + glm::vec3(b.radius))) return;
    const int k = mesh_index(kind);
    if (color.a >= 1.0f) opaque_[k][detail_at(b.radius, d)].push_back({model, to_vec4(color)});
    else far_first_.push_back({d, order++, k, {model, to_vec4(color)}});
  };
  for (const Item& item : items_) add(item.kind, item.model, item.color);
  for (const StaticBatches::SeeThrough& s : static_.see_through()) add(s.kind, s.model, s.color);
  // Solid shapes nearest first, for the depth test; see-through ones after
  // all solids, the farthest first (they keep their full detail).
  auto nearer = [&](const Instance& a, const Instance& b) {
    const glm::vec3 da = glm::vec3(a.model[3]) - eye, db = glm::vec3(b.model[3]) - eye;
    return glm::dot(da, da) < glm::dot(db, db);
  };
  for (auto& details : opaque_)
    for (auto& b : details) std::sort(b.begin(), b.end(), nearer);
  std::sort(far_first_.begin(), far_first_.end(), [](const SeeThroughItem& a, const SeeThroughItem& b) {
    return a.distance > b.distance || (a.distance == b.distance && a.order < b.order);
  });
  for (const SeeThroughItem& f : far_first_) see_through_[f.kind][0].push_back(f.instance);

  // One upload for every batch; each draw reads its own slice.
  uploads_.clear();
  for (const Batches* batches : {&opaque_, &see_through_})
    for (const auto& details : *batches)
      for (const auto& b : details) uploads_.insert(uploads_.end(), b.begin(), b.end());
  if (uploads_.empty()) return;
  const auto bytes = static_cast<GLsizeiptr>(uploads_.size() * sizeof(Instance));
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  if (bytes > instance_capacity_) instance_capacity_ = std::max<GLsizeiptr>(bytes, instance_capacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);  // orphans last frame's data
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, uploads_.data());
}

void Renderer::upload_still() {
  if (static_.version() != still_version_) {
    still_version_ = static_.version();
    glBindBuffer(GL_ARRAY_BUFFER, still_vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_.vertices().size() * sizeof(StaticVertex)),
                 static_.vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, still_indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_.indices().size() * sizeof(std::uint32_t)),
                 static_.indices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  still_counts_.clear();
  still_offsets_.clear();
  for (const StaticBatches::Range& r : static_.selected()) {
    still_counts_.push_back(static_cast<GLsizei>(r.count));
    still_offsets_.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
  }
}

void Renderer::draw_batches(const Batches& batches, bool see_through, std::size_t& offset) {
  for (int k = 0; k < kMeshKinds; ++k) {
    for (int d = 0; d < kMeshDetails; ++d) {
      const std::vector<Instance>& b = batches[k][d];
      if (b.empty()) continue;
      const Mesh& m = meshes_[k][d];
      glBindVertexArray(m.vao);
      const std::size_t start = offset * sizeof(Instance);
      for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(start + col * sizeof(glm::vec4)));
      glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(start + offsetof(Instance, color)));
      // A plane is seen from both sides; solids only from outside. With a
      // see-through batch both sides show as well.
      const bool both = k == kPlane || see_through;
      glUseProgram(both ? two_sided_.id : solid_.id);
      if (both) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.size()));
      ++draw_calls_;
      instances_ += static_cast<int>(b.size());
      offset += b.size();
    }
  }
  glBindVertexArray(0);
}

void Renderer::use(const Program& p, const glm::mat4& view_proj, const glm::vec3& eye, const Camera& camera,
                   const glm::vec4& tint) {
  glm::vec3 towards_sun = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
  glm::vec3 sun_color(0.95f, 0.92f, 0.85f), ambient(0.42f, 0.45f, 0.52f);
  if (sun_) {
    towards_sun = -glm::normalize(sun_->object().forward());
    sun_color = glm::vec3(sun_->color.r, sun_->color.g, sun_->color.b) * sun_->intensity;
    ambient = glm::vec3(sun_->ambient.r, sun_->ambient.g, sun_->ambient.b);
  }
  const Color& clear = camera.clearColor;
  glUseProgram(p.id);
  glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(p.sun_dir, 1, glm::value_ptr(towards_sun));
  glUniform3fv(p.sun_color, 1, glm::value_ptr(sun_color));
  glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
  glUniform3f(p.fog_color, clear.r, clear.g, clear.b);
  glUniform1f(p.fog_k, camera.fogEnd > 0.0f ? 1.0f / (camera.fogEnd * camera.fogEnd) : 0.0f);
  glUniform3fv(p.eye, 1, glm::value_ptr(eye));
  glUniform4fv(p.tint, 1, glm::value_ptr(tint));
}

bool Renderer::draw(const Scene* scene, const DrawTarget& target, float scale, bool again, const Color& tint) {
  glm::vec4 over(tint.r, tint.g, tint.b, std::clamp(tint.a, 0.0f, 1.0f));
  auto tinted = [&](const Color& c) { return glm::mix(glm::vec3(c.r, c.g, c.b), glm::vec3(over), over.a); };
  draw_calls_ = 0;
  instances_ = 0;
  const int width = std::max(target.width, 1), height = std::max(target.height, 1);
  items_.clear();
  camera_ = nullptr;
  sun_ = nullptr;
  if (scene) {
    static_.begin_frame();
    poses_.start(scene->engine().clock().now());
    step_share_ = scene->engine().step_share();
    const TypeRegistry& types = scene->engine().types();
    types_ = {types.find<StaticGeometry>(), types.find<Rigidbody>(), types.find<Shape>(), types.find<Camera>(),
              types.find<SunLight>()};
    for (const auto& root : scene->roots()) walk(*root, glm::mat4(1.0f), nullptr);
    poses_.finish();
    static_.end_frame();
  }
  const Camera* camera = camera_;
  if (!camera) {
    if (target.before_drawing) target.before_drawing();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, width, height);
    const glm::vec3 background = tinted(kNoCameraBackground);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    last_camera_ = {};
    history_valid_ = false;
    lap(FramePhase::Walk);
    return true;
  }
  const bool effects = (camera->object().get<GrayscaleEffect>() && camera->object().get<GrayscaleEffect>()->live()) ||
                       (camera->object().get<MotionBlurEffect>() && camera->object().get<MotionBlurEffect>()->live());
  scale = std::clamp(scale, 0.1f, 1.0f);
  const bool direct = target.has_depth && !effects && scale >= 0.999f;
  const int w = direct ? width : std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = direct ? height : std::max(1, static_cast<int>(std::lround(height * scale)));

  // A chase camera glides with the body it keeps to, so the two stay
  // together on screen while the world goes smoothly by.
  const glm::mat4 glide = camera_glide(*camera);
  const glm::vec3 eye = glm::vec3(glide * glm::vec4(camera->object().position(), 1.0f));
  eye_ = eye;
  // The lens follows the target's shape, whatever share of it is drawn.
  const glm::mat4 view_proj = camera->projection_matrix(static_cast<float>(width) / static_cast<float>(height)) *
                              camera->view_matrix() * glm::inverse(glide);
  last_view_proj_ = view_proj;
  last_width_ = width;
  last_height_ = height;
  const Frustum frustum(view_proj);
  DetailRanges ranges;
  // Past the fog's end a shape is the clear colour itself: leaving it out changes nothing.
  ranges.draw_end = camera->fogEnd > 0.0f ? std::min(camera->fogEnd, camera->farClip) : camera->farClip;
  const float grow = static_cast<float>(height) / 720.0f * std::tan(glm::radians(30.0f)) /
                     std::tan(glm::radians(std::clamp(camera->fov, 1.0f, 179.0f) * 0.5f));
  ranges.near_end = kNearEnd * grow;
  ranges.mid_end = kMidEnd * grow;
  if (!again) static_.check(kChecksPerFrame);
  static_.select(frustum, eye, ranges);
  occlusion_.begin(view_proj);
  static_.hide_behind(occlusion_, kOccluderReach, kMostOccluders);
  lap(FramePhase::Walk);

  const float pixels_per_radian =
      0.5f * static_cast<float>(height) / std::tan(glm::radians(std::clamp(camera->fov, 1.0f, 179.0f) * 0.5f));
  batch(eye, frustum, ranges, pixels_per_radian);
  upload_still();
  lap(FramePhase::Batch);

  if (target.before_drawing) target.before_drawing();
  if (direct) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  } else {
    scene_.ensure(width, height, true);
    scene_.bind();
  }
  glViewport(0, 0, w, h);
  // Drawn straight into the target, the picture takes the tint itself;
  // otherwise the last pass gives it.
  // See-through shapes, blended in eight bits, round otherwise than the
  // tint over the finished picture would: with any, the UI draws it.
  bool see_through = false;
  for (const auto& details : see_through_)
    for (const auto& b : details) see_through = see_through || !b.empty();
  if (direct && see_through) over = glm::vec4(0.0f);
  const glm::vec4 tint_3d = direct ? over : glm::vec4(0.0f);
  const Color& c = camera->clearColor;
  const glm::vec3 clear = direct ? tinted(c) : glm::vec3(c.r, c.g, c.b);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  // The camera's mirrored z (see Camera::view_matrix) turns counter-clockwise
  // triangles clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  const float fog = camera->fogEnd;
  const Program& still = fog <= 0.0f || 0.5f * (StaticBatches::kPiece / fog) * (StaticBatches::kPiece / fog) <= kVertexFogError
                             ? still_
                             : still_near_fog_;
  for (const Program* p : {&solid_, &two_sided_, &still_, &still_near_fog_}) use(*p, view_proj, eye, *camera, tint_3d);
  // The moving shapes first (the hero, his car and whoever is near stand
  // in front of the city), then the still ones, then the see-through ones.
  std::size_t offset = 0;
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  draw_batches(opaque_, false, offset);
  if (!still_counts_.empty()) {
    glUseProgram(still.id);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(still_vao_);
    glMultiDrawElements(GL_TRIANGLES, still_counts_.data(), GL_UNSIGNED_INT, still_offsets_.data(),
                        static_cast<GLsizei>(still_counts_.size()));
    glBindVertexArray(0);
    ++draw_calls_;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  draw_batches(see_through_, true, offset);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  lap(FramePhase::Draw);

  const bool camera_changed = camera->handle() != last_camera_;
  if (!again) last_camera_ = camera->handle();
  if (!direct) {
    // A picture of another size is not the one the history holds.
    const bool fresh = camera_changed || (!again && scale != last_scale_);
    post_process(*camera, target, w, h, fresh, again, over);
  } else if (!again) {
    history_valid_ = false;
  }
  if (!again) last_scale_ = scale;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, width, height);
  lap(FramePhase::Post);
  return over.a > 0.0f || tint.a <= 0.0f;
}

void Renderer::post_process(const Camera& camera, const DrawTarget& target, int w, int h, bool fresh_history,
                            bool again, const glm::vec4& tint) {
  const int full_w = scene_.width(), full_h = scene_.height();
  const glm::vec2 uv(static_cast<float>(w) / static_cast<float>(full_w), static_cast<float>(h) / static_cast<float>(full_h));
  GLuint source = scene_.texture();
  glBindVertexArray(empty_vao_);
  glActiveTexture(GL_TEXTURE0);

  const auto* blur = camera.object().get<MotionBlurEffect>();
  if (blur && blur->live()) {
    for (RenderTarget& t : history_)
      if (t.ensure(full_w, full_h, false)) history_valid_ = false;
    if (fresh_history) history_valid_ = false;
    // Once more: the same two pictures as last time, blended alike.
    const int from = again ? 1 - history_index_ : history_index_;
    const bool valid = again ? last_history_valid_ : history_valid_;
    RenderTarget& previous = history_[from];
    RenderTarget& next = history_[1 - from];
    next.bind();
    glViewport(0, 0, w, h);
    glUseProgram(blur_program_);
    glUniform2fv(u_blur_uv_, 1, glm::value_ptr(uv));
    // Until there is a history the frame is blended with itself.
    glUniform1f(u_blur_amount_, valid ? std::clamp(blur->amount, 0.0f, 0.95f) : 0.0f);
    glBindTexture(GL_TEXTURE_2D, source);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, valid ? previous.texture() : source);
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (!again) {
      last_history_valid_ = history_valid_;
      history_index_ = 1 - history_index_;
      history_valid_ = true;
    }
    source = next.texture();
  } else if (!again) {
    history_valid_ = false;
  }

  // The last pass: grayscale (or none) while the picture is stretched to the target.
  const auto* grey = camera.object().get<GrayscaleEffect>();
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  glUseProgram(grade_program_);
  glUniform2fv(u_grade_uv_, 1, glm::value_ptr(uv));
  glUniform2f(u_grade_uv_max_, (static_cast<float>(w) - 0.5f) / static_cast<float>(full_w),
              (static_cast<float>(h) - 0.5f) / static_cast<float>(full_h));
  glUniform1f(u_grade_amount_, grey && grey->live() ? std::clamp(grey->amount, 0.0f, 1.0f) : 0.0f);
  glUniform4fv(u_grade_tint_, 1, glm::value_ptr(tint));
  glBindTexture(GL_TEXTURE_2D, source);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glBindVertexArray(0);
}

void Renderer::lap(FramePhase phase) {
  if (!clock_) return;
  if (exact_) glFinish();
  clock_->lap(phase);
}

std::vector<std::uint8_t> Renderer::read_pixels(GLuint framebuffer, int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  if (framebuffer == 0) glReadBuffer(GL_BACK);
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

// The last draw's triangles in world positions, in the order it drew them:
// the moving shapes, the still squares, the see-through shapes.
void Renderer::gather_triangles() {
  baseline_triangles_.clear();
  auto add_instances = [&](const Batches& batches, bool see_through) {
    for (int k = 0; k < kMeshKinds; ++k) {
      for (int d = 0; d < kMeshDetails; ++d) {
        const MeshData& mesh = mesh_data_[k][d];
        const bool two_sided = see_through || k == kPlane;
        for (const Instance& in : batches[k][d]) {
          for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            glm::vec3 p[3];
            for (int j = 0; j < 3; ++j)
              p[j] = glm::vec3(in.model * glm::vec4(mesh.vertices[mesh.indices[i + j]].position, 1.0f));
            // A triangle seen from both sides is turned to face the eye, so
            // that the baseline culls what the frame culled and keeps what it kept.
            if (two_sided && glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), eye_ - p[0]) < 0.0f) std::swap(p[1], p[2]);
            baseline_triangles_.insert(baseline_triangles_.end(), {p[0], p[1], p[2]});
          }
        }
      }
    }
  };
  add_instances(opaque_, false);
  const auto& vertices = static_.vertices();
  const auto& indices = static_.indices();
  for (const StaticBatches::Range& r : static_.selected())
    for (std::uint32_t i = r.first; i < r.first + r.count; ++i) baseline_triangles_.push_back(vertices[indices[i]].position);
  add_instances(see_through_, true);
}

// `use` with the last draw's triangles, culled as the draw culls them.
template <typename Use>
auto Renderer::with_last_triangles(Use use) {
  gather_triangles();
  if (!baseline_) baseline_ = std::make_unique<FlatBaseline>();
  glFrontFace(GL_CW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  auto result = use(*baseline_);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  return result;
}

Renderer::Baseline Renderer::flat_baseline(int repeats) {
  return with_last_triangles([&](FlatBaseline& flat) {
    return Baseline{flat.measure(baseline_triangles_, last_view_proj_, last_width_, last_height_, repeats),
                    baseline_triangles_.size() / 3};
  });
}

FragmentCount Renderer::count_fragments() {
  return with_last_triangles(
      [&](FlatBaseline& flat) { return flat.count(baseline_triangles_, last_view_proj_, last_width_, last_height_); });
}

}  // namespace engine::view
