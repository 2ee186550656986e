// The autoplayer at a helicopter's controls, on the keys the control panel
// reads: space and C raise and lower the engine force, W thrusts forward,
// Q and E turn. It climbs over the rooftops, turns towards the goal, flies
// there, slows as it comes (only the air slows a helicopter: there is no
// reverse thrust), and lets itself down onto the pad.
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
  // Hands off the keys: it hovers.
  void let_go();

 private:
  Eyes& eyes_;
  Hands& hands_;
  double slow_since_ = -1.0;
};

}  // namespace autoplay
