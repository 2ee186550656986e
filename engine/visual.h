// What a scene shows in 3D: simple shapes with a colour and a size, cameras
// with their switchable image effects, and the sun. The view draws them;
// headless they are plain data that tests and the console can read.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/registry.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Scene;

// The primitive solids a Shape can be. Each fills the box `size` around its
// centre: a sphere or cylinder of that box is stretched to it; a capsule
// keeps round ends (radius from the smaller of x and z); a plane is the
// box's level through its centre (x by z, facing up); a wedge rises from the front edge (+z)
// to the full height at the back (-z), like a ramp or a windscreen.
enum class ShapeKind { Box, Sphere, Cylinder, Capsule, Plane, Wedge };

std::optional<ShapeKind> shape_kind_from_name(std::string_view name);

// A solid drawn at its object's pose. An object may carry several, each
// placed by its own centre and rotation in the object's frame, so a car or
// a person is one object with a handful of parts.
class Shape : public Component {
 public:
  std::string shape = "box";           // box, sphere, cylinder, capsule, plane, wedge
  Color color{0.8f, 0.8f, 0.8f, 1.0f};  // alpha below 1 draws it see-through
  glm::vec3 size{1.0f};                // metres along the object's x, y, z
  glm::vec3 center{0.0f};              // offset in the object's frame
  glm::vec3 rotation{0.0f};            // degrees, on top of the object's rotation

  // The kind to draw; an unknown name draws a box.
  ShapeKind kind() const { return shape_kind_from_name(shape).value_or(ShapeKind::Box); }
  // Unit solid (centred, 1 m across) to world: the object's pose, then centre,
  // rotation and size.
  glm::mat4 model_matrix() const;

  static void describe(TypeBuilder<Shape>& t);
};

// A point of view. Of the live cameras, the one with the highest depth is
// drawn (on a tie, the later one in scene order); a scene with none shows
// only its UI over the clear colour of the view.
class Camera : public Component {
 public:
  float fov = 60.0f;  // vertical field of view, degrees
  Color clearColor{0.53f, 0.71f, 0.87f, 1.0f};
  float depth = 0.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float fogEnd = 0.0f;  // distance at which shapes fade fully into the clear colour; 0: no fog
  // The moving body this camera keeps to, set every frame by the component
  // that places it (chase and follow cameras). The view draws the camera
  // with the same glide between physics steps as that body, so the two stay
  // together on screen; empty, the camera is drawn where it stands.
  ObjectRef follows;

  // World to camera space: the camera looks along its object's forward (+z).
  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix(float aspect) const;

  static void describe(TypeBuilder<Camera>& t);
};

// The camera whose picture is shown, or null.
Camera* drawing_camera(const Scene& scene);

// Image effects: passes over the whole picture of the camera whose object
// carries them, switched on and off by enabling the component.
class GrayscaleEffect : public Component {
 public:
  float amount = 1.0f;  // 0: colour, 1: fully grey
  static void describe(TypeBuilder<GrayscaleEffect>& t);
};

class MotionBlurEffect : public Component {
 public:
  float amount = 0.7f;  // share of the previous frames kept in each new one, [0, 0.95]
  static void describe(TypeBuilder<MotionBlurEffect>& t);
};

// The one light of a scene: its object's forward is the direction the light
// travels. With none, the view lights from high in front.
class SunLight : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  Color ambient{0.42f, 0.45f, 0.52f, 1.0f};  // light from the sky on every side

  static void describe(TypeBuilder<SunLight>& t);
};

// The first live sun of the scene, or null.
SunLight* scene_sun(const Scene& scene);

void register_visual_types(TypeRegistry& types);

}  // namespace engine
