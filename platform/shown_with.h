// A HUD control that belongs with another: shown and usable only while that
// one is shown. The hero's CROUCH button goes with JUMP, so it leaves the
// screen whenever the walking controls do (driving, aiming, cut-scenes)
// although the lists that hide those controls do not name it.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

namespace platform {

class ShownWith : public engine::Component {
 public:
  engine::ObjectRef with;  // the control this one follows

  void on_enable() override { follow(); }
  void update() override { follow(); }
  static void describe(engine::TypeBuilder<ShownWith>& t);

 private:
  // Switches the object's own image, text and button on or off; the object
  // stays active, so this keeps running.
  void follow();
};

}  // namespace platform
