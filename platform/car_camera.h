// The car camera: the one camera of the vehicle package, shown while the
// hero drives, following the car it is told to in one of four views that
// the camera button (or C) steps through. A drag on its look area turns the
// chase views round the car; a moment after the last drag they swing back
// behind it, as the hero's camera does behind him.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/touch_controls.h"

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
  engine::ComponentRef<TouchLookArea> lookArea;  // may stay empty
  float lookSpeed = 0.3f;    // degrees per reference pixel of drag
  float lookBackDelay = 1.2f;  // seconds after the last drag before the view swings back behind
  float lookBackRate = 1.6f;   // share of the way back it swings per second (eased)

  // Degrees the player has turned the chase views away from behind the car.
  float look_offset() const { return look_offset_; }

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
  void look(float dt);
  float yaw_ = 0.0f;  // degrees, of the chase views
  bool placed_ = false;
  float look_offset_ = 0.0f;
  float since_drag_ = 0.0f;
};

}  // namespace platform
