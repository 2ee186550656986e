// The hero's follow camera: it orbits a point above the hero, behind and
// above him, turned by drags on the look area (or Q and E), and pulls in
// where a wall stands between it and him. A moment after the last drag it
// swings round behind the way he goes, as phone players expect; a drag
// always wins over the swing.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/camera_swing.h"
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
  float swingDelay = 1.2f;   // seconds without a drag, and on the move, before the camera swings
  float swingRate = 1.4f;    // share of the way round it swings per second (eased)
  float swingMaxSpeed = 110.0f;  // degrees a second at most
  float swingFromSpeed = 1.0f;   // metres a second the target must go for a swing

  // The flat directions the hero's controls mean: the way the camera looks
  // and its right, less any swing since the controls were last settled, so
  // that a held direction keeps its meaning while the camera swings round
  // (else running at the camera would chase it round and round).
  glm::vec3 flat_forward() const;
  glm::vec3 flat_right() const;
  // The controls take the camera's present view: at once when the hero
  // stands, over a moment when the player pushes a new way (so he turns
  // rather than jumps to it).
  void settle_controls(bool at_once = true);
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
  void swing(float dt, bool turned);
  const engine::Object* followed() const;
  glm::vec3 focus_{0.0f};
  bool has_focus_ = false;
  CameraSwing swing_;
  float swing_offset_ = 0.0f;   // degrees swung since the controls were settled
  bool settling_ = false;       // the offset is easing back to none
};

}  // namespace platform
