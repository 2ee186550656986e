// Registers the component types of the cameras and touch helpers.
#pragma once

#include "engine/registry.h"

void register_camera_types(engine::TypeRegistry& types);
