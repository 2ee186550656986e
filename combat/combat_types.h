// Registers the component types of gunfights, health and extras.
#pragma once

#include "engine/registry.h"

void register_combat_types(engine::TypeRegistry& types);
