// The gestures of a mission test on the real "Scene1": open a mission as the
// level selection would, put the hero onto a goal, run to a time after an
// event, read the subtitle and an animator's flags.
#pragma once

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace test {

class MissionTest : public testing::Test {
 protected:
  // Opens "Scene1" on mission `n` as the level selection would.
  void open_mission(int n) {
    h.set_store("Levelnumber", n - 1);
    h.load("Scene1");
    h.frames(2);
    ASSERT_TRUE(h.active("/Missions/Mission" + std::to_string(n)));
  }
  // Puts the hero onto a goal and runs until the goal reports the contact
  // (`reacted`); returns the scene time of the contact.
  double touch(const std::string& goal, const std::function<bool()>& reacted) {
    const glm::vec3 at = h.object(goal).position();
    h.object("/3rdPersonController").set_position(at + glm::vec3(0, 0.2f, 0));
    EXPECT_TRUE(h.run_until(reacted, 3.0)) << "no contact at " << goal;
    return h.engine().scene_time();
  }
  // Runs to `t` seconds after `t0` (scene time).
  void run_to(double t0, double t) {
    const double now = h.engine().scene_time();
    if (t0 + t > now) h.run(t0 + t - now);
  }
  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  bool enabled(const std::string& component_path) { return h.value("enabled " + component_path).get<bool>(); }
  // The animator flags that are true, as a set written "talk d2".
  std::string flags(const std::string& path) {
    std::set<std::string> on;
    for (const auto& f : h.value("get " + path + ":Animator.flags")) on.insert(f.get<std::string>());
    std::string out;
    for (const auto& f : on) out += (out.empty() ? "" : " ") + f;
    return out;
  }
  bool is_trigger(const std::string& goal) { return h.value("get " + goal + ":BoxCollider.isTrigger").get<bool>(); }

  Harness h;
};

struct Line {
  double at;
  const char* text;
};

}  // namespace test
