// Shapes, cameras, image effects and the sun: their fields and the choice of
// the camera that is drawn.
#include "engine/visual.h"

#include "engine/scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>

namespace engine {

namespace {
struct ShapeName {
  ShapeKind kind;
  const char* name;
};
constexpr std::array<ShapeName, 6> kShapeNames{{{ShapeKind::Box, "box"},
                                                {ShapeKind::Sphere, "sphere"},
                                                {ShapeKind::Cylinder, "cylinder"},
                                                {ShapeKind::Capsule, "capsule"},
                                                {ShapeKind::Plane, "plane"},
                                                {ShapeKind::Wedge, "wedge"}}};
}  // namespace

std::optional<ShapeKind> shape_kind_from_name(std::string_view name) {
  for (const auto& s : kShapeNames)
    if (name == s.name) return s.kind;
  return std::nullopt;
}

glm::mat4 Shape::model_matrix() const {
  glm::mat4 m = object().world_matrix();
  m = glm::translate(m, center);
  if (rotation != glm::vec3(0.0f)) m *= glm::mat4_cast(quat_from_euler(rotation));
  return glm::scale(m, size);
}

void Shape::describe(TypeBuilder<Shape>& t) {
  t.field("shape", &Shape::shape)
      .field("color", &Shape::color)
      .field("size", &Shape::size)
      .field("center", &Shape::center)
      .field("rotation", &Shape::rotation);
}

glm::mat4 Camera::view_matrix() const {
  const Object& o = object();
  // The engine's frame is left-handed (right +x, up +y, forward +z); camera
  // space is right-handed and looks down -z, so z is mirrored. The mirror
  // also turns triangle winding round, which the view allows for.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
  const float near_plane = std::max(nearClip, 0.001f);
  const float far_plane = std::max(farClip, near_plane * 2.0f);
  return glm::perspective(glm::radians(std::clamp(fov, 1.0f, 179.0f)), std::max(aspect, 0.01f), near_plane, far_plane);
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fov", &Camera::fov)
      .field("clearColor", &Camera::clearColor)
      .field("depth", &Camera::depth)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("fogEnd", &Camera::fogEnd)
      .field("follows", &Camera::follows);
}

Camera* drawing_camera(const Scene& scene) {
  // The deepest live camera; of equal ones, the last in scene order.
  Camera* best = nullptr;
  for (Component* c : scene.all_of<Camera>()) {
    auto* cam = static_cast<Camera*>(c);
    if (!cam->live()) continue;
    if (!best || cam->depth > best->depth) {
      best = cam;
    } else if (cam->depth == best->depth) {
      // Creation order is scene order within one object, not across objects.
      if (&cam->object() == &best->object() || scene.precedes(best->object(), cam->object())) best = cam;
    }
  }
  return best;
}

void GrayscaleEffect::describe(TypeBuilder<GrayscaleEffect>& t) { t.field("amount", &GrayscaleEffect::amount); }

void MotionBlurEffect::describe(TypeBuilder<MotionBlurEffect>& t) { t.field("amount", &MotionBlurEffect::amount); }

void SunLight::describe(TypeBuilder<SunLight>& t) {
  t.field("color", &SunLight::color).field("intensity", &SunLight::intensity).field("ambient", &SunLight::ambient);
}

SunLight* scene_sun(const Scene& scene) {
  // In scene order, the first object whose first sun is live.
  SunLight* found = nullptr;
  for (Component* c : scene.all_of<SunLight>()) {
    auto* sun = static_cast<SunLight*>(c);
    if (!sun->live() || sun->object().get<SunLight>() != sun) continue;
    if (!found || (&sun->object() != &found->object() && scene.precedes(sun->object(), found->object()))) found = sun;
  }
  return found;
}

void register_visual_types(TypeRegistry& types) {
  types.add<Shape>("Shape");
  types.add<StaticGeometry>("StaticGeometry");
  types.add<Camera>("Camera");
  types.add<GrayscaleEffect>("GrayscaleEffect");
  types.add<MotionBlurEffect>("MotionBlurEffect");
  types.add<SunLight>("SunLight");
}

}  // namespace engine
