// The drag-to-look camera: a drag of the first touch turns the camera from
// the angles it had when the drag began; the full screen width is 180 degrees
// of yaw, the full height 90 degrees of pitch. The angles are not clamped,
// and each drag goes on from where the last one left them.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <glm/vec3.hpp>

// One frame of drag-to-look, shared by this camera and the sniper's scope:
// the first touch's drag turns `camera` from the angles it had when the
// drag began, `yaw_gain` degrees for the full screen width and `pitch_gain`
// for the full height. The state is the component's own fields.
struct DragLook {
  glm::vec3& firstpoint;
  glm::vec3& secondpoint;
  float& xAngle;
  float& yAngle;
  float& xAngTemp;
  float& yAngTemp;
  void update(engine::Engine& engine, const engine::ObjectRef& camera, float yaw_gain, float pitch_gain);
};

class BestCamera : public engine::Component {
 public:
  engine::ObjectRef Camera;

  void start() override;
  void update() override;
  static void describe(engine::TypeBuilder<BestCamera>& t);

 private:
  // Screen positions with y up the screen, so that a drag upwards reads as
  // a positive y and tilts the view up (a negative pitch).
  glm::vec3 firstpoint{0.0f};
  glm::vec3 secondpoint{0.0f};
  float xAngle = 0.0f;
  float yAngle = 0.0f;
  float xAngTemp = 0.0f;
  float yAngTemp = 0.0f;
};
