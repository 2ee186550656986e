// The helicopter package's rotor spinner: turns its rotor about one of its
// own axes at the speed the flight controller sets, and shows a blurred disc
// in place of the blades once they turn too fast for the eye.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

namespace platform {

class RotorSpinner : public engine::Component {
 public:
  float speed = 0.0f;     // degrees per second
  int axis = 1;           // the rotor's own axis it turns about: 0 x, 1 y, 2 z
  engine::ObjectRef blurDisc;  // may stay empty
  engine::ObjectRef blades;    // hidden while the disc shows; may stay empty
  float blurFrom = 900.0f;     // degrees per second from which the disc shows

  void set_speed(float degrees_per_second) { speed = degrees_per_second; }
  // The angle turned so far, degrees in [0, 360).
  float angle() const { return angle_; }

  void start() override;
  void update() override;
  static void describe(engine::TypeBuilder<RotorSpinner>& t);

 private:
  void show_blur();
  float angle_ = 0.0f;
};

}  // namespace platform
