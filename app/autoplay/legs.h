// The autoplayer's ways of going somewhere: on foot with the stick, and at
// the wheel with the triggers and the stick. Both find the way along the
// city's streets, keep to the right-hand lane, follow it a little ahead of
// themselves, slow for corners and for whatever stands in the way, and work
// themselves loose when they stop moving.
#pragma once

#include "app/autoplay/eyes.h"
#include "app/autoplay/ground_map.h"
#include "app/autoplay/hands.h"
#include "platform/route.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace autoplay {

// The way to a goal along the streets, in the right-hand lane (`lane` metres
// from the centre line or the median), leaving the streets for the goal.
std::vector<glm::vec3> lane_way(const platform::CityPlan& plan, const platform::StreetRoute& route, float lane);

// What a skill reports after a frame.
struct Progress {
  float left = 0.0f;     // metres along the way to the goal
  bool arrived = false;  // within the goal's reach
  bool blocked = false;  // something stands in the way and has not moved for a while
  std::string trouble;   // why it cannot go on ("" while it can)
};

// Where a way was last planned, and how the going has been.
class Way {
 public:
  // Within `near` metres of the goal the way is found on the ground map,
  // keeping `clearance` from what stands there; farther off it runs along
  // the streets in the lane. It is planned again when the goal moves, the
  // player strays from it, it comes within `near`, or every few seconds.
  void follow(Eyes& eyes, glm::vec2 goal, float lane, float near, float clearance);
  const platform::Route& route() const { return route_; }
  float along() const { return along_; }
  void forget() { route_ = {}; }

 private:
  platform::Route route_;
  glm::vec2 goal_{1e9f};
  double planned_at_ = -1e9;
  float along_ = 0.0f;
  bool on_ground_map_ = false;
  GroundMap map_;
};

class Walker {
 public:
  Walker(Eyes& eyes, Hands& hands) : eyes_(eyes), hands_(hands) {}
  // One frame of walking (running) towards `goal`, stopping within `reach`.
  Progress step(glm::vec3 goal, float reach);
  void stop();
  // Turns the hero to face a point, standing (for getting into a car).
  void face(glm::vec3 point);

 private:
  void push(glm::vec2 world_direction, float amount);
  // The way to go near `wanted` that is clear for a few metres, glancing
  // round as a walker does; `wanted` itself when nothing is clear.
  glm::vec2 clear_way(glm::vec2 wanted, const glm::vec3& goal) const;
  Eyes& eyes_;
  Hands& hands_;
  Way way_;
  glm::vec2 checked_at_{1e9f};  // where he was when the going was last checked
  double checked_ = -1.0;
  double loose_until_ = -1.0;  // working loose: a step aside and a jump
  glm::vec2 aside_{0.0f};
  int tries_ = 0;
};

class Driver {
 public:
  Driver(Eyes& eyes, Hands& hands) : eyes_(eyes), hands_(hands) {}
  // One frame of driving towards `goal`, coming to a stop within `reach`.
  // `fast` is the top speed wanted, metres a second.
  Progress step(glm::vec3 goal, float reach, float fast = 17.0f);
  // Brakes to a stop and lets go of the pedals once it stands.
  bool stop();

 private:
  float speed_limit(float speed, float left, float reach, float fast) const;
  float obstacle_distance(const engine::Object& car, float speed, const glm::vec3& goal, const glm::vec3& toward) const;
  Eyes& eyes_;
  Hands& hands_;
  Way way_;
  double slow_since_ = -1.0;
  double reverse_until_ = -1.0;
  double blocked_since_ = -1.0;
  float reverse_steer_ = 0.0f;
  int tries_ = 0;
};

}  // namespace autoplay
