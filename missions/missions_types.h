// Registers the component types of the twenty missions.
#pragma once

#include "engine/registry.h"

void register_missions_types(engine::TypeRegistry& types);
