// Registers the component types of cars, traffic and flight.
#include "vehicles/vehicles_types.h"

#include "vehicles/blade_spinners.h"
#include "vehicles/enter_exit.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/traffic.h"

// Adds the vehicle component classes to the given registry, each under a string spelled like its
// class name. The shared bases are left out: TrafficRules is abstract and HelicopterFlight has a
// protected constructor, so only their concrete subclasses can be created. A new vehicle component
// needs its own line here.
void register_vehicles_types(engine::TypeRegistry& types) {
  // Cars and traffic.
  types.add<EnterExitPlayer>("EnterExitPlayer");
  types.add<EnterExitPlayerPersonal>("EnterExitPlayerPersonal");
  types.add<EnterExitCar>("EnterExitCar");
  types.add<EnterExitCarPersonal>("EnterExitCarPersonal");
  types.add<CarFunctionalities>("CarFunctionalities");
  types.add<Traffic>("Traffic");
  types.add<TrafficColissions>("TrafficColissions");
  types.add<TrafficColissions2>("TrafficColissions2");
  types.add<TrafficToTraffic>("TrafficToTraffic");
  // Flight.
  types.add<HelicopterControllerlvl19>("HelicopterControllerlvl19");
  types.add<HelicopterController>("HelicopterController");
  types.add<HeliBlades>("HeliBlades");
  types.add<Blades>("Blades");
  types.add<Blades1>("Blades1");
  types.add<planeblades>("planeblades");
}
