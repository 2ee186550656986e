// Registers the component types of the platform's stand-ins for bought packages.
#pragma once

#include "engine/registry.h"

void register_platform_types(engine::TypeRegistry& types);
