// Playing a mission of "Scene1" in a test: opening its tree as the level
// selection would, running to a time after an event, putting the hero onto
// a goal, and the reads these tests keep making (subtitle, fader direction,
// a component's enabled flag).
#pragma once

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test {

constexpr const char* kHero = "/3rdPersonController";
constexpr const char* kLock = "/HUD/Controls/AimButton/Lock";

class MissionPlay : public testing::Test {
 protected:
  // Opens "Scene1" on mission `n` as the level selection would.
  void open_mission(int n) {
    h.set_store("Levelnumber", n - 1);
    h.load("Scene1");
    h.frames(1);
    ASSERT_TRUE(h.active("/Missions/Mission" + std::to_string(n)));
  }
  double now() { return h.engine().scene_time(); }
  // Runs to `t` seconds after `t0` (scene time).
  void run_to(double t0, double t) {
    if (t0 + t > now()) h.run(t0 + t - now());
  }
  // Puts the hero onto a goal and runs until the goal reports the contact
  // (`reacted`); returns the scene time of the contact.
  double touch(const std::string& goal, const std::function<bool()>& reacted) {
    h.object(kHero).set_position(h.object(goal).position() + glm::vec3(0, 0.2f, 0));
    EXPECT_TRUE(h.run_until(reacted, 3.0)) << "no contact at " << goal;
    return now();
  }
  void cmd(const std::string& line) {
    const std::string answer = h.cmd(line);
    ASSERT_EQ(answer.rfind("ok", 0), 0u) << line << " -> " << answer;
  }
  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  bool enabled(const std::string& path_and_type) { return h.value("enabled " + path_and_type).get<bool>(); }
  bool is_trigger(const std::string& path) { return h.value("get " + path + ":BoxCollider.isTrigger").get<bool>(); }
  // The direction of a fader: 3 while it turns the screen black.
  int fade_direction(const std::string& fader) { return h.value("get " + fader + ":fadeing.fadedirection").get<int>(); }
  bool hud_shown() { return h.active("/HUD/Controls/FireButton") && enabled("/HUD/Controls/Joystick:Image"); }

  Harness h;
};

}  // namespace test
