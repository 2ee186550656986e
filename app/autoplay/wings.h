// The autoplayer at a helicopter's controls, on the keys the control panel
// reads: space and C raise and lower the engine force, W thrusts forward,
// Q and E turn. It climbs over the rooftops, turns towards the goal, flies
// there, slows as it comes (only the air slows a helicopter: there is no
// reverse thrust), and lets itself down onto the pad. A light model (a
// remote-controlled one, a hand's breadth over its skids) flies low and
// level at the height of where it goes and sets down on a spot.
#pragma once

#include "app/autoplay/eyes.h"
#include "app/autoplay/hands.h"
#include "app/autoplay/legs.h"

class HelicopterFlight;

namespace autoplay {

class Pilot {
 public:
  Pilot(Eyes& eyes, Hands& hands) : eyes_(eyes), hands_(hands) {}
  // One frame of flying `heli` to land on the pad whose top is at `pad`.
  Progress step(HelicopterFlight& heli, glm::vec3 pad);
  // Where to set down for a goal marker at `goal`: the top of what stands
  // under it (a marker may hang over the thing it marks).
  glm::vec3 pad_under(const engine::Object& goal);
  // Hands off the keys: it hovers.
  void let_go();

 private:
  Eyes& eyes_;
  Hands& hands_;
  double slow_since_ = -1.0;
  float climb_ = 0.0f;  // metres over the spot's height, to pass what stands in the way
  double climbed_at_ = 0.0;
  engine::Handle pad_of_;  // the goal whose pad was found last
  glm::vec3 pad_{0.0f};
};

}  // namespace autoplay
