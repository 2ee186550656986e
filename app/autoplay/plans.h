// What the autoplayer knows of each mission beyond what the map shows, as a
// player learns it from the briefing: which car the mission wants and
// whether the goal takes the car itself rather than the hero on foot.
#pragma once

#include <string>

namespace autoplay {

struct MissionPlan {
  std::string car;      // the tag of the car the mission wants ("c2"); "" the player's own, if far
  bool by_car = false;  // the goal is reached in that car, however short the way
};

const MissionPlan& plan_for(int mission);

}  // namespace autoplay
