// Registers the component types of the cameras and touch helpers.
#include "camera/camera_types.h"

#include "camera/best_camera.h"
#include "camera/swipe_rotation_player.h"
#include "camera/take_screenshot.h"
#include "camera/test_button.h"
#include "camera/zoom.h"

void register_camera_types(engine::TypeRegistry& types) {
  types.add<TakeScreenshot>("TakeScreenshot");
  types.add<BestCamera>("BestCamera");
  types.add<Zoom>("Zoom");
  types.add<SwipeRotationPlayer>("SwipeRotationPlayer");
  types.add<TestButton>("TestButton");
  types.add<Scene2>("Scene2");
}
