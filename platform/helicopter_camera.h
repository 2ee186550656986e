// The helicopter package's chase camera: it stays behind and above the
// helicopter, turning with its heading but not with its tilt, and eases
// after it so that the physics steps do not show as a stutter.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <glm/vec3.hpp>

namespace platform {

class HelicopterCamera : public engine::Component {
 public:
  engine::ObjectRef target;  // the helicopter; left empty, the object it is under
  float distance = 16.0f;    // metres behind the target
  float height = 5.5f;       // metres above it
  float lookHeight = 1.5f;   // the point looked at, above the target's origin
  float followRate = 5.0f;   // how quickly the camera catches up, per second
  float turnRate = 3.0f;     // how quickly it swings round behind a turn, per second

  void start() override;
  void on_enable() override;
  void update() override;
  static void describe(engine::TypeBuilder<HelicopterCamera>& t);

 private:
  const engine::Object* followed() const;
  void place(bool snap);
  glm::vec3 position_{0.0f};
  float yaw_ = 0.0f;  // degrees; 0 looks along +z
  bool placed_ = false;
};

}  // namespace platform
