// The same console script run twice gives the same game, frame for frame:
// the scene, game time, every object's place, turn and activity (bodies
// included) and the store hash the same after every frame.
#include "tests/support/harness.h"

#include "app/state_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>

namespace test {
namespace {

std::uint64_t state_of(Harness& h) { return state_hash(h.engine()); }

// Runs the script, one frame at a time for "frames N", and hashes the state
// after every command and every frame.
std::vector<std::uint64_t> play(const std::string& script, std::vector<std::string>* steps = nullptr) {
  Harness h;
  std::vector<std::uint64_t> states;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line.rfind("frames ", 0) == 0) {
      const int n = std::stoi(line.substr(7));
      for (int i = 0; i < n; ++i) {
        h.frames(1);
        states.push_back(state_of(h));
        if (steps) steps->push_back(line + " (frame " + std::to_string(i + 1) + ")");
      }
    } else {
      const std::string answer = h.cmd(line);
      EXPECT_EQ(answer.rfind("ok", 0), 0u) << line << " -> " << answer;
      states.push_back(state_of(h));
      if (steps) steps->push_back(line);
    }
  }
  return states;
}

TEST(Determinism, TheSameScriptGivesTheSameGameFrameForFrame) {
  // A walk, a run, a jump, the camera turned by a drag, a mission's goal and
  // its cut-scene, then the garage: the parts that move bodies and write the store.
  const std::string script = R"(store set Levelnumber 0
store set TotalCash 90000
load Scene1
frames 20
key down w
frames 40
key down shift
frames 30
key tap space
frames 30
key up shift
key up w
touch begin 0 900 400
frames 2
touch move 0 980 380
frames 10
touch end 0
key down d
frames 30
key up d
teleport /3rdPersonController 0 1 0
frames 60
call /Missions/Mission1/MeetingPoint:Level1.Simple
frames 140
load Garage
frames 10
call /GarageUI:GarageUI.Car3Active
press /Canvas/Buy3
frames 10
)";
  std::vector<std::string> steps;
  const auto first = play(script, &steps);
  const auto second = play(script);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i)
    ASSERT_EQ(first[i], second[i]) << "the runs part at " << steps[i];
  // The hash sees the game move: nearly every frame gives a new state.
  EXPECT_GT(std::set<std::uint64_t>(first.begin(), first.end()).size(), 350u);
}

}  // namespace
}  // namespace test
