// Registers the component types of cars, traffic and flight.
#pragma once

#include "engine/registry.h"

void register_vehicles_types(engine::TypeRegistry& types);
