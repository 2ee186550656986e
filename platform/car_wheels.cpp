// Wheel models follow the physics wheels once a frame.
#include "platform/car_wheels.h"

#include "platform/car_controller.h"

#include <algorithm>

namespace platform {

// Looks up the controller from this object upwards, keeps it in car so later updates skip the
// walk, and copies its wheel poses to the models by list index.
CarController* CarWheels::controller() {
  if (!car.empty()) return &car.get();
  for (engine::Object* o = &object(); o; o = o->parent())
    if (auto* c = o->get<CarController>()) {
      car = c;
      return c;
    }
  throw engine::MissingReference("no CarController at or above " + object().path());
}

void CarWheels::update() {
  CarController* c = controller();
  // Without a car the models are left as they stand.
  if (!c->car()) return;
  // Six models give n = 4, so the last two are never moved; an empty list gives 0.
  const int n = std::min<int>(static_cast<int>(wheels.size()), 4);
  for (int i = 0; i < n; ++i) {
    engine::Object& w = *wheels[i];
    w.set_position(c->wheel_position(i));
    w.set_rotation(c->wheel_rotation(i));
  }
}

void CarWheels::describe(engine::TypeBuilder<CarWheels>& t) {
  t.field("car", &CarWheels::car).field("wheels", &CarWheels::wheels);
}

}  // namespace platform
