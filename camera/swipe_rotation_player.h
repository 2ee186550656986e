// Swipe rotation: a finger that lands on this control turns an object (a
// character on show) while it moves, sideways about the vertical axis and
// up and down about the horizontal one, never tilting it past 80 degrees.
#pragma once

#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/touch_controls.h"

#include <glm/vec3.hpp>

class SwipeRotationPlayer : public platform::TouchInput {
 public:
  float rotateSpeed = 100.0f;  // degrees per pixel of movement per second of frame time
  int invertPitch = 1;         // -1 turns both axes the other way
  engine::ObjectRef player;

  void start() override;
  void update() override;
  static void describe(engine::TypeBuilder<SwipeRotationPlayer>& t);

 protected:
  void touch_began(const engine::Touch& t) override;
  void touch_moved(const engine::Touch& t) override;
  void touch_ended_anywhere(const engine::Touch& t) override;

 private:
  float pitch = 0.0f;
  float yaw = 0.0f;
  glm::vec3 oRotation{0.0f};
};
