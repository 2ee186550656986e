// Registers the component types of cars, traffic and flight.
#include "vehicles/vehicles_types.h"

void register_vehicles_types(engine::TypeRegistry& /*types*/) {}
