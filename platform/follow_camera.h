// The hero's follow camera: it orbits a point above the hero, behind and
// above him, turned by drags on the look area (or Q and E), and pulls in
// where a wall stands between it and him.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/touch_controls.h"

#include <glm/vec3.hpp>

namespace platform {

class FollowCamera : public engine::Component {
 public:
  engine::ObjectRef target;                      // the hero; left empty, the object it is under
  engine::ComponentRef<TouchLookArea> lookArea;  // may stay empty
  float distance = 4.6f;     // metres from the focus point
  float height = 1.7f;       // the focus point above the target's origin
  float yaw = 0.0f;          // degrees about up; 0 looks along +z
  float pitch = 16.0f;       // degrees; positive looks down on the hero
  float minPitch = -15.0f;
  float maxPitch = 65.0f;
  float lookSpeed = 0.3f;    // degrees per reference pixel of drag
  float keyTurnSpeed = 120.0f;  // degrees a second while Q or E is held
  float followRate = 14.0f;  // how quickly the focus catches up, per second

  // The flat directions the camera looks along and to its right, for the
  // hero's camera-relative movement.
  glm::vec3 flat_forward() const;
  glm::vec3 flat_right() const;
  // Turns by a drag (reference pixels, x right, y down).
  void turn(glm::vec2 drag);
  // Puts the camera behind the target's back at once.
  void reset_behind();

  void start() override;
  void on_enable() override;
  void update() override;
  static void describe(engine::TypeBuilder<FollowCamera>& t);

 private:
  void place(bool snap);
  const engine::Object* followed() const;
  glm::vec3 focus_{0.0f};
  bool has_focus_ = false;
};

}  // namespace platform
