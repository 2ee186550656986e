// The aiming rig: our stand-in for a bought first-person controller that the
// hero's armed mode switches to. Its camera looks from his eyes; drags on
// the look area (or the keys) turn him and tilt the view; the muzzle is kept
// pointed at what lies under the sight, drawn in the middle of the screen;
// a zoom narrows the view for far shots.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/follow_camera.h"
#include "platform/touch_controls.h"

#include <glm/vec3.hpp>

namespace engine {
class Camera;
}

namespace platform {

// On the rig's object, a child of the hero, beside the Camera it drives.
class AimingRig : public engine::Component {
 public:
  engine::ComponentRef<TouchLookArea> lookArea;  // may stay empty
  engine::ObjectRef body;         // turned about the vertical; left empty, the object it is under
  engine::ObjectRef muzzle;       // kept pointed at the sight's point; may stay empty
  engine::ComponentRef<FollowCamera> followCamera;  // put behind him again when the rig goes; may stay empty
  float lookSpeed = 0.2f;      // degrees per reference pixel of drag
  float keyTurnSpeed = 90.0f;  // degrees a second under the keys
  float pitch = 0.0f;          // degrees; positive looks down
  float minPitch = -45.0f;
  float maxPitch = 45.0f;
  float fov = 60.0f;
  float zoomFov = 28.0f;
  float zoomRate = 8.0f;       // how quickly the view narrows or widens, per second
  bool zoomed = false;
  float range = 300.0f;        // metres the sight reaches
  engine::Color sightColor{1.0f, 1.0f, 1.0f, 0.9f};

  // What lies under the sight: the first solid collider along the view, or
  // the point at `range`.
  glm::vec3 sight_point() const;
  void toggle_zoom() { zoomed = !zoomed; }
  // Turns by a drag (reference pixels, x right, y down).
  void turn(glm::vec2 drag);

  void on_enable() override;
  void on_disable() override;
  void update() override;
  void gui(engine::GuiPass& pass) override;
  static void describe(engine::TypeBuilder<AimingRig>& t);

 private:
  engine::Object* turned() const;
  void aim_muzzle();
};

}  // namespace platform
