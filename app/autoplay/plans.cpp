// The missions as the briefings tell a player to play them.
#include "app/autoplay/plans.h"

#include <map>

namespace autoplay {

const MissionPlan& plan_for(int mission) {
  static const std::map<int, MissionPlan> plans = {
      // "Go and steal the car": the blue muscle car, on foot onto its plate, then at its wheel to the mall.
      {3, {"c1", false, {}}},
      // "Steal a car for own use": the car at the Green hotel, to the drop-off.
      {9, {"c1", false, {}}},
      // "Assasinate dealer jeorge": the dealer who runs after the talk.
      {10, {"", false, {"DealerRun10"}}},
      // "Drop lord's friend safely": only Sheikh's own black saloon picks the friend up.
      {12, {"c2", true, {}}},
      // "Take down don bravo": Bravo in the industrial yard, then his getaway car from the helicopter.
      {14, {"", false, {"levl14bravorun", "lvl14humhealth"}}},
      // "Take Revenge of you friend": Alen on the tower's roof, through the sniper's scope.
      {18, {"", false, {"level18kill"}}},
  };
  static const MissionPlan none;
  auto it = plans.find(mission);
  return it == plans.end() ? none : it->second;
}

}  // namespace autoplay
