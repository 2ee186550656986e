// The drag-to-look camera.
#include "camera/best_camera.h"

#include "engine/engine.h"

void BestCamera::start() {
  xAngle = 0.0f;
  yAngle = 0.0f;
  Camera->set_euler_angles({0.0f, 0.0f, 0.0f});
}

void BestCamera::update() {
  const auto& touches = engine().input().touches();
  if (touches.empty()) return;
  // Only the first touch counts; a second finger changes nothing.
  const engine::Touch& touch = touches.front();
  const float w = engine().screen_width();
  const float h = engine().screen_height();
  const glm::vec3 at{touch.position.x, h - touch.position.y, 0.0f};
  if (touch.phase == engine::TouchPhase::Began) {
    firstpoint = at;
    xAngTemp = xAngle;
    yAngTemp = yAngle;
  }
  if (touch.phase == engine::TouchPhase::Moved) {
    secondpoint = at;
    xAngle = xAngTemp + (secondpoint.x - firstpoint.x) * 180.0f / w;
    yAngle = yAngTemp + (secondpoint.y - firstpoint.y) * -90.0f / h;
    Camera->set_euler_angles({yAngle, xAngle, 0.0f});
  }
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
