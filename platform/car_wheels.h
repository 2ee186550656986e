// The wheels a driven car shows: its wheel models put where the physics has
// its wheels, sprung, steered and turning with the road.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

namespace platform {

class CarController;

class CarWheels : public engine::Component {
 public:
  engine::ComponentRef<CarController> car;  // empty: the nearest one at or above this object
  // The wheel models: front left, front right, rear left, rear right. A
  // model's axle is its own x axis.
  engine::List<engine::ObjectRef> wheels;

  void update() override;
  static void describe(engine::TypeBuilder<CarWheels>& t);

 private:
  CarController* controller();
};

}  // namespace platform
