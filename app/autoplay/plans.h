// What the autoplayer knows of each mission beyond what the map shows, as a
// player learns it from the briefing: which car the mission wants, whether
// the goal takes the car itself rather than the hero on foot, and whom to
// shoot.
#pragma once

#include <string>
#include <vector>

namespace autoplay {

struct MissionPlan {
  // The tag of the car the mission wants ("c2"), taken when it stands near
  // (anywhere, with `by_car`); "" or not near: the player's own, if far.
  std::string car;
  bool by_car = false;  // the goal is reached in that car, however short the way
  // What the mission has the player shoot, by the component that marks it,
  // in the mission's order: the last of them that is shown is aimed at.
  std::vector<std::string> targets;
};

const MissionPlan& plan_for(int mission);

}  // namespace autoplay
