// Registers the component types of cars, traffic and flight.
#include "vehicles/vehicles_types.h"

#include "vehicles/enter_exit.h"
#include "vehicles/traffic.h"

void register_vehicles_types(engine::TypeRegistry& types) {
  types.add<EnterExitPlayer>("EnterExitPlayer");
  types.add<EnterExitPlayerPersonal>("EnterExitPlayerPersonal");
  types.add<EnterExitCar>("EnterExitCar");
  types.add<EnterExitCarPersonal>("EnterExitCarPersonal");
  types.add<CarFunctionalities>("CarFunctionalities");
  types.add<Traffic>("Traffic");
  types.add<TrafficColissions>("TrafficColissions");
  types.add<TrafficColissions2>("TrafficColissions2");
  types.add<TrafficToTraffic>("TrafficToTraffic");
}
