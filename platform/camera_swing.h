// The swing of a chase camera round behind the way its target goes, once
// the player has left the camera alone a moment and the target has been on
// the move as long: shared by the hero's follow camera and any camera that
// follows a vehicle. A drag (or a turning key) always wins: it starts the
// moment over.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

class CameraSwing {
 public:
  float delay = 1.2f;       // seconds without a drag, and on the move, before it swings
  float rate = 1.4f;        // share of the way round it swings per second (eased)
  float maxSpeed = 110.0f;  // degrees a second at most
  float fromSpeed = 1.0f;   // metres a second the target must go for a swing

  // One frame: where the target is now, whether the player turned the
  // camera this frame, and the camera's yaw (degrees, 0 looks along +z).
  // Returns the degrees to turn the yaw by (0 while waiting). A frame of no
  // game time (a pause) neither swings nor counts as idle.
  float step(const glm::vec3& target, float dt, bool turned, float yaw);
  // Forgets the target's way (it was hidden, or jumped).
  void reset();

  glm::vec2 travel() const { return travel_; }

 private:
  glm::vec3 last_{0.0f};
  bool has_last_ = false;
  glm::vec2 travel_{0.0f};  // the target's eased ground speed, metres a second
  float since_turn_ = 0.0f;
  float moving_for_ = 0.0f;
};

}  // namespace platform
