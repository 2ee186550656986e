// Registers the component types of the shared mission helpers.
#pragma once

#include "engine/registry.h"

void register_missions_framework_types(engine::TypeRegistry& types);
