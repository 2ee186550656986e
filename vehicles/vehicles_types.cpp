// Registers the component types of cars, traffic and flight.
#include "vehicles/vehicles_types.h"

#include "vehicles/blade_spinners.h"
#include "vehicles/helicopter_controller.h"

void register_vehicles_types(engine::TypeRegistry& types) {
  // Flight.
  types.add<HelicopterControllerlvl19>("HelicopterControllerlvl19");
  types.add<HelicopterController>("HelicopterController");
  types.add<HeliBlades>("HeliBlades");
  types.add<Blades>("Blades");
  types.add<Blades1>("Blades1");
  types.add<planeblades>("planeblades");
}
