// Two small helpers: a test control that says in the debug log when a touch
// lands on it, and an empty marker a scene may carry.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"
#include "platform/touch_controls.h"

class TestButton : public platform::TouchInput {
 public:
  bool disableTouches = false;

  void update() override;
  static void describe(engine::TypeBuilder<TestButton>& t);

 protected:
  void touch_began(const engine::Touch& t) override;
};

class Scene2 : public engine::Component {};
