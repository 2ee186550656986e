// The car camera: the one camera of the vehicle package, shown while the
// hero drives, following the car it is told to in one of four views that
// the camera button (or C) steps through.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

// Views, in the order the mode counter steps through them. The hood and
// wheel views sit at the followed car's child objects "HoodCam" and
// "WheelCam" while those are shown, else at a place of their own.
enum class CarView { Chase = 0, Hood = 1, Wheel = 2, Far = 3 };

class CarCamera : public engine::Component {
 public:
  static constexpr int kModes = 4;

  engine::ObjectRef target;  // the car followed
  int mode = 0;              // the view's counter; past the last view it wraps to the first
  float chaseDistance = 6.8f;
  float chaseHeight = 2.3f;
  float farDistance = 15.0f;
  float farHeight = 6.0f;
  float swingRate = 4.0f;    // how quickly the chase views swing round behind the car, per second

  // The view the counter stands for; a counter out of range shows the chase view.
  CarView view() const;
  // Steps the counter once: the next view, or the first after the last.
  void change_mode();
  void follow(engine::Object* car);

  void on_enable() override;
  void update() override;
  static void describe(engine::TypeBuilder<CarCamera>& t);

 private:
  void place(const engine::Object& car, bool snap);
  void place_chase(const engine::Object& car, float distance, float height, bool snap);
  float yaw_ = 0.0f;  // degrees, of the chase views
  bool placed_ = false;
};

}  // namespace platform
