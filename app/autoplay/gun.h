// The autoplayer with a gun: it raises the rifle with the GUN button, turns
// the sight onto the target with a finger dragged over the look area (the
// view turns by the drag, so a drag of the right length puts the target in
// the middle), leads a target that moves, and holds FIRE while the sight is
// on it. It works any sight of the game: the hero's own and a door gun's.
#pragma once

#include "app/autoplay/eyes.h"
#include "app/autoplay/hands.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>

namespace platform {
class AimingRig;
}

namespace autoplay {

// The sight the player looks through now (an aiming rig shown), or null.
platform::AimingRig* live_sight(const engine::Scene& scene);

class Gunner {
 public:
  Gunner(Eyes& eyes, Hands& hands) : eyes_(eyes), hands_(hands) {}

  // One frame of shooting at `target` through `sight`; `velocity` is how the
  // target moves (metres a second), for the lead.
  void step(platform::AimingRig& sight, glm::vec3 target, glm::vec3 velocity);
  // One frame of turning a view that a drag turns (a sniper's scope, the
  // screen's camera `view`) onto `target`, and of a press of the button
  // labelled `shoot` when it is on it. How far a drag turns the view is
  // learnt from how it turned on the last drags, as a player gets the feel.
  void scope(const engine::Object& view, glm::vec3 target, const std::string& shoot);
  // Lifts the finger and lets go of FIRE.
  void hold_fire();
  bool firing() const { return !fire_.empty(); }
  // How far the sight was off the target last frame, degrees, and the target's distance.
  float off() const { return off_; }
  float distance() const { return distance_; }

 private:
  // Moves the finger by `pixels` (putting it down first); what it moved.
  glm::vec2 drag(glm::vec2 pixels);
  std::optional<glm::vec2> finger_spot() const;

  Eyes& eyes_;
  Hands& hands_;
  bool finger_down_ = false;
  bool finger_fresh_ = false;  // put down this frame: it may move from the next
  glm::vec2 finger_{0.0f};
  glm::vec2 anchor_{0.0f};
  std::string fire_;           // the FIRE button held down, "" when none
  float off_ = 0.0f, distance_ = 0.0f;
  // The scope's feel: degrees of yaw and of pitch (down) a pixel of drag
  // turns, and the last drag with the angles before it.
  glm::vec2 feel_{0.1f, 0.1f};
  glm::vec2 last_drag_{0.0f};
  glm::vec2 last_angles_{0.0f};
  double shot_at_ = -1.0;
};

}  // namespace autoplay
