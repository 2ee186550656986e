// The zoom toggle's easing.
#include "camera/zoom.h"

#include "engine/engine.h"
#include "engine/visual.h"

#include <algorithm>

namespace {
engine::Camera& camera_on(const engine::Object& o) {
  // A missing camera throws with the object's path instead of being dereferenced as null.
  engine::Camera* c = o.get<engine::Camera>();
  if (!c) throw engine::MissingReference("no camera on " + o.path());
  return *c;
}
}  // namespace

void Zoom::update() {
  engine::Camera& zoomed = camera_on(*CameraZoom);
  // Zooming in continues from the view reached last frame; zooming out starts from the camera on
  // this object.
  const float from = isZoomed ? zoomed.fov : camera_on(object()).fov;
  const float to = static_cast<float>(isZoomed ? zoom : normal);
  // A 0.02 s frame at smooth 5 gives 0.1, so 60 easing to 20 becomes 56. The cap at 1 keeps a long
  // frame from overshooting.
  const float share = std::clamp(static_cast<float>(engine().clock().delta()) * smooth, 0.0f, 1.0f);
  zoomed.fov = from + (to - from) * share;
}

void Zoom::describe(engine::TypeBuilder<Zoom>& t) {
  t.field("zoom", &Zoom::zoom)
      .field("normal", &Zoom::normal)
      .field("smooth", &Zoom::smooth)
      .field("isZoomed", &Zoom::isZoomed)
      .field("CameraZoom", &Zoom::CameraZoom)
      .handler("zooming", &Zoom::zooming);
}
