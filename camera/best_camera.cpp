// The drag-to-look camera.
#include "camera/best_camera.h"

#include "engine/engine.h"

// Zeroes the camera's rotation along with the stored angles, so the first drag starts from what is
// on screen.
void BestCamera::start() {
  xAngle = 0.0f;
  yAngle = 0.0f;
  Camera->set_euler_angles({0.0f, 0.0f, 0.0f});
}

void DragLook::update(engine::Engine& engine, const engine::ObjectRef& camera, float yaw_gain, float pitch_gain) {
  const auto& touches = engine.input().touches();
  if (touches.empty()) return;
  // Only the first touch counts; a second finger changes nothing.
  const engine::Touch& touch = touches.front();
  const float w = engine.screen_width();
  const float h = engine.screen_height();
  // Touch y runs down the screen; subtracting it from the height makes an upward drag positive.
  const glm::vec3 at{touch.position.x, h - touch.position.y, 0.0f};
  if (touch.phase == engine::TouchPhase::Began) {
    firstpoint = at;
    // Moved frames measure from this point and these angles, so they are set once per drag and
    // then left alone.
    xAngTemp = xAngle;
    yAngTemp = yAngle;
  }
  if (touch.phase == engine::TouchPhase::Moved) {
    secondpoint = at;
    // Worked out from the drag's start, not added up frame by frame: 250 pixels right on a
    // 1000-pixel screen at gain 180 adds 45 degrees.
    xAngle = xAngTemp + (secondpoint.x - firstpoint.x) * yaw_gain / w;
    yAngle = yAngTemp + (secondpoint.y - firstpoint.y) * pitch_gain / h;
    // Pitch goes first and yaw second, so yAngle comes before xAngle.
    camera->set_euler_angles({yAngle, xAngle, 0.0f});
  }
}

void BestCamera::update() {
  // The temporary holds references, so the drag state outlives it in this component's fields.
  DragLook{firstpoint, secondpoint, xAngle, yAngle, xAngTemp, yAngTemp}.update(engine(), Camera, 180.0f, -90.0f);
}

void BestCamera::describe(engine::TypeBuilder<BestCamera>& t) {
  t.field("firstpoint", &BestCamera::firstpoint)
      .field("secondpoint", &BestCamera::secondpoint)
      .field("xAngle", &BestCamera::xAngle)
      .field("yAngle", &BestCamera::yAngle)
      .field("xAngTemp", &BestCamera::xAngTemp)
      .field("yAngTemp", &BestCamera::yAngTemp)
      .field("Camera", &BestCamera::Camera);
}
