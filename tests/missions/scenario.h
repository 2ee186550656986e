// A mission on the real "Scene1", one gesture a helper: open it as the level
// selection would, put a body onto a goal, run to a time after an event, and
// read the HUD the way the player sees it.
#pragma once

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test {

// A line expected on the subtitle `at` seconds after an event.
struct Line {
  double at;
  const char* text;
};

class Scenario {
 public:
  // Opens "Scene1" on mission `n`; scene times count from here.
  void open_mission(int n) {
    h.set_store("Levelnumber", n - 1);
    h.load("Scene1");
    h.frames(1);
    EXPECT_TRUE(h.active("/Missions/Mission" + std::to_string(n)));
  }
  // Puts the body at `who` onto the goal and runs until the goal reports the
  // contact (`reacted`); returns the scene time of the contact.
  double touch(const std::string& goal, const std::function<bool()>& reacted,
               const std::string& who = "/3rdPersonController") {
    put_on(goal, who);
    EXPECT_TRUE(h.run_until(reacted, 3.0)) << "no contact at " << goal;
    return now();
  }
  void put_on(const std::string& goal, const std::string& who = "/3rdPersonController") {
    h.object(who).set_position(h.object(goal).position() + glm::vec3(0, 0.2f, 0));
  }
  // A loose crate, a body of the given tag, dropped onto the goal from a little above.
  engine::Object& drop_crate(const std::string& goal, const std::string& tag = "", float height = 2.0f) {
    engine::Object& crate = h.scene().create_object("Crate" + std::to_string(++crates_));
    crate.set_tag(tag);
    crate.add("Rigidbody");
    crate.add("BoxCollider");
    crate.set_position(h.object(goal).position() + glm::vec3(0, height, 0));
    return crate;
  }
  double now() { return h.engine().scene_time(); }
  // Runs to `t` seconds after `t0` (scene time).
  void run_to(double t0, double t) {
    if (t0 + t > now()) h.run(t0 + t - now());
  }
  // Checks the subtitle at each line's time after `t0`.
  void expect_lines(double t0, std::initializer_list<Line> lines) {
    for (const Line& l : lines) {
      run_to(t0, l.at);
      EXPECT_EQ(subtitle(), l.text) << "at " << l.at << " s";
    }
  }

  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  bool enabled(const std::string& component_path) { return h.value("enabled " + component_path).get<bool>(); }
  bool is_trigger(const std::string& goal) { return h.value("get " + goal + ":BoxCollider.isTrigger").get<bool>(); }
  bool flag(const std::string& actor, const std::string& name) {
    for (const auto& f : h.value("get " + actor + ":Animator.flags"))
      if (f == name) return true;
    return false;
  }
  bool lock_usable() { return h.component<engine::Button>("/HUD/Controls/AimButton/Lock").interactable; }
  // The free-play controls as the standard pattern switches them: entry 0
  // (the jump button) with its object, entry 2 (the joystick) by its picture.
  bool hud_shown() {
    const bool jump = h.active("/HUD/Controls/JumpButton");
    const bool joystick = enabled("/HUD/Controls/Joystick:Image");
    EXPECT_EQ(jump, joystick) << "the controls are half switched";
    EXPECT_TRUE(h.active("/HUD/Controls/Joystick")) << "the joystick's object must keep running";
    return jump && joystick;
  }

  Harness h;

 private:
  int crates_ = 0;
};

}  // namespace test
