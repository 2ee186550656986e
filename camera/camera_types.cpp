// Registers the component types of the cameras and touch helpers.
#include "camera/camera_types.h"

#include "camera/take_screenshot.h"

void register_camera_types(engine::TypeRegistry& types) { types.add<TakeScreenshot>("TakeScreenshot"); }
