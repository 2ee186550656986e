// The same console script run twice gives the same game, frame for frame:
// the scene, game time, every object's place, turn and activity (bodies
// included) and the store hash the same after every frame.
#include "tests/support/harness.h"

#include "engine/store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>

namespace test {
namespace {

class StateHash {
 public:
  void add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;  // FNV-1a
  }
  void add(const std::string& s) { add(s.data(), s.size() + 1); }
  template <class T>
  void add_value(const T& v) {
    add(&v, sizeof v);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

std::uint64_t state_of(Harness& h) {
  StateHash hash;
  engine::Engine& e = h.engine();
  hash.add_value(e.clock().now());
  if (engine::Scene* scene = e.scene()) {
    hash.add(scene->name());
    scene->for_each([&](engine::Object& o) {
      hash.add(o.name());
      hash.add_value(o.active());
      const glm::vec3 p = o.position();
      const glm::quat q = o.rotation();
      hash.add_value(p);
      hash.add_value(q);
    });
  }
  for (const auto& [key, value] : e.store().entries()) {
    hash.add(key);
    hash.add_value(value);
  }
  return hash.value();
}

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
