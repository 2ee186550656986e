// Registers the component types of the cameras and touch helpers.
#include "camera/camera_types.h"

void register_camera_types(engine::TypeRegistry& /*types*/) {}
