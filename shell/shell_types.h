// Registers the component types of the game shell (menus, progress, results).
#pragma once

#include "engine/registry.h"

void register_shell_types(engine::TypeRegistry& types);
