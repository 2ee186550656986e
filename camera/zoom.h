// The zoom toggle: a button switches the camera between a narrow and its
// normal field of view, and every frame the view eases a share of the way
// there. It sits on the camera it zooms (its normal view is read from the
// camera on its own object).
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

class Zoom : public engine::Component {
 public:
  int zoom = 20;  // degrees of view when zoomed
  bool isZoomed = false;
  engine::ObjectRef CameraZoom;

  // The zoom button.
  void zooming() { isZoomed = !isZoomed; }

  void update() override;
  static void describe(engine::TypeBuilder<Zoom>& t);

 private:
  int normal = 60;
  float smooth = 5.0f;  // share of the gap closed per second
};
