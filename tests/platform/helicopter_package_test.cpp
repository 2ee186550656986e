// The helicopter package: the control panel's every-step key report, the
// rotor spinner and its blurred disc, and the chase camera.
#include "engine/physics/physics.h"
#include "platform/helicopter_camera.h"
#include "platform/helicopter_panel.h"
#include "platform/rotor_spinner.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

namespace test {
namespace {

using Key = platform::HelicopterKey;
using Keys = std::vector<Key>;

// Writes down every report it is given.
class KeyProbe : public engine::Component, public platform::HelicopterKeyListener {
 public:
  // Holds one entry per call, so its size counts the calls and an empty entry still stands for a
  // report.
  std::vector<Keys> reports;
  void OnKeyPressed(const Keys& held) override { reports.push_back(held); }
};

// No probe is subscribed by the set-up. Each test picks its listeners, which lets "/Other" serve
// as a witness that unsubscribed components hear nothing.
class HelicopterPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    // The scene below names this type by its string, so it has to be registered before the load.
    h.engine().types().add<KeyProbe>("KeyProbe");
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Panel", "components": [ { "type": "HelicopterControlPanel" } ] },
      { "name": "Pilot", "components": [ { "type": "KeyProbe" } ] },
      { "name": "Other", "components": [ { "type": "KeyProbe" } ] } ] })");
    h.frames(1);
  }
  platform::HelicopterControlPanel& panel() { return h.component<platform::HelicopterControlPanel>("/Panel"); }
  KeyProbe& probe(const std::string& path) { return h.component<KeyProbe>(path); }
  long long steps() { return h.scene().system<engine::PhysicsWorld>()->step_count(); }

  Harness h;
};

TEST_F(HelicopterPanelTest, ReportsTheHeldKeysInCodeOrderEveryPhysicsStepEvenWhenNone) {
  panel().subscribe(probe("/Pilot"));
  panel().subscribe(probe("/Pilot"));  // once is enough
  // Read after subscribing with no frame run in between, so the difference covers just the steps
  // the probe could hear. Counting steps avoids assuming one physics step per frame.
  const long long s0 = steps();
  h.frames(10);
  const auto& reports = probe("/Pilot").reports;
  ASSERT_EQ(static_cast<long long>(reports.size()), steps() - s0);
  for (const Keys& r : reports) EXPECT_TRUE(r.empty());

  // Held in a jumble; reported in the order of their codes, each key once.
  for (const char* key : {"e", "up", "space", "a", "w", "left ctrl"}) h.cmd(std::string("key down ") + key);
  // Six keys go down but five codes are expected, because "up" and "w" both stand for Forward.
  h.frames(2);
  EXPECT_EQ(reports.back(), (Keys{Key::SpeedUp, Key::SpeedDown, Key::Forward, Key::Left, Key::TurnRight}));
  EXPECT_TRUE(probe("/Other").reports.empty());
}

TEST_F(HelicopterPanelTest, TheSceneRebindsTheKeys) {
  panel().subscribe(probe("/Pilot"));
  ASSERT_EQ(h.cmd(R"(set /Panel:HelicopterControlPanel.forwardKeys ["i"])"), "ok");
  h.cmd("key down w");
  h.frames(2);
  // "w" stays down for the rest of the test, so the single Forward expected at the end can come
  // from "i" alone.
  EXPECT_EQ(probe("/Pilot").reports.back(), Keys{});
  h.cmd("key down i");
  h.frames(2);
  EXPECT_EQ(probe("/Pilot").reports.back(), Keys{Key::Forward});
}

TEST_F(HelicopterPanelTest, DestroyedSubscribersDropOutAndOnlyListenersMaySubscribe) {
  panel().subscribe(probe("/Pilot"));
  panel().subscribe(probe("/Other"));
  // The destroyed probe subscribed first, so the panel has to get past it to reach "/Other".
  h.scene().destroy(h.object("/Pilot"));
  h.frames(3);
  EXPECT_FALSE(probe("/Other").reports.empty());
  EXPECT_FALSE(h.log_contains("MissingReference"));
  // The panel is a component but no key listener, which makes it a handy wrong argument.
  EXPECT_THROW(panel().subscribe(panel()), engine::ValueError);
}

TEST_F(HelicopterPanelTest, TheEngineValueShowsOnlyWhereThereIsAText) {
  EXPECT_FALSE(panel().show_engine_value("Engine value [ 3 ] "));
  engine::Object& text = h.scene().create_object("Value");
  text.add("Text");
  ASSERT_EQ(h.cmd("set /Panel:HelicopterControlPanel.engineValueText \"/Value:Text\""), "ok");
  EXPECT_TRUE(panel().show_engine_value("Engine value [ 3 ] "));
  EXPECT_EQ(h.text("/Value"), "Engine value [ 3 ] ");
}

TEST(RotorSpinnerTest, TurnsAboutItsAxisAtItsSpeedAndBlursWhenFast) {
  Harness h;
  // The 30 degree starting turn makes the rotor's own x differ from its parent's, so a spin about
  // the wrong one would show. The blur threshold of 1000 lies between the two speeds used below,
  // 90 and 3000.
  h.load_json(R"({ "format": 1, "objects": [ { "name": "Rotor", "rotation": [0, 30, 0],
      "components": [ { "type": "RotorSpinner", "axis": 0, "blurDisc": "/Rotor/Disc", "blades": "/Rotor/Blades", "blurFrom": 1000 } ],
      "children": [ { "name": "Blades" }, { "name": "Disc" } ] } ] })");
  auto& rotor = h.component<platform::RotorSpinner>("/Rotor");
  h.frames(1);
  EXPECT_FALSE(h.active("/Rotor/Disc")) << "a still rotor shows its blades";
  EXPECT_TRUE(h.active("/Rotor/Blades"));
  rotor.set_speed(90);
  // Sixty frames make one second, so 90 degrees a second gives a quarter turn.
  h.frames(60);
  EXPECT_NEAR(rotor.angle(), 90.0f, 0.01f);
  // About its own x: the parent's turn stays, the rotor's front now points down its own axes.
  const glm::quat want = engine::quat_from_euler({0, 30, 0}) * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(h.object("/Rotor").local_rotation(), want)), 1.0f, 1e-5f);

  h.cmd("call /Rotor:RotorSpinner.set_speed 3000");
  h.frames(1);
  EXPECT_TRUE(h.active("/Rotor/Disc"));
  EXPECT_FALSE(h.active("/Rotor/Blades"));
  rotor.set_speed(0);
  h.frames(1);
  EXPECT_FALSE(h.active("/Rotor/Disc"));
  EXPECT_TRUE(h.active("/Rotor/Blades"));
}

TEST(HelicopterCameraTest, StaysBehindAndAboveAndSwingsRoundAfterATurn) {
  Harness h;
  // Facing +z from (0, 20, 0), 10 behind and 4 above gives (0, 24, -10), and the look point is at
  // height 20 + 1 = 21.
  h.load_json(R"({ "format": 1, "objects": [ { "name": "Heli", "position": [0, 20, 0], "children": [
      { "name": "Chase", "components": [ { "type": "Camera" },
        { "type": "HelicopterCamera", "distance": 10, "height": 4, "lookHeight": 1 } ] } ] } ] })");
  h.frames(1);
  const auto camera = [&] { return h.object("/Heli/Chase").position(); };
  EXPECT_NEAR(glm::distance(camera(), glm::vec3(0, 24, -10)), 0.0f, 1e-3f);
  // It looks at the point above the helicopter.
  const glm::vec3 look = glm::normalize(glm::vec3(0, 21, 0) - camera());
  EXPECT_NEAR(glm::dot(h.object("/Heli/Chase").forward(), look), 1.0f, 1e-4f);

  // The helicopter turns to face +x and moves on: the camera follows behind it.
  h.object("/Heli").set_euler_angles({0, 90, 0});
  h.object("/Heli").set_position({30, 20, 0});
  h.run(4);
  // Behind now means towards -x: 30 - 10 = 20, and 20 + 4 = 24. The tolerance is wider than at the
  // start because the camera swings round over time and may still be closing the last bit.
  EXPECT_NEAR(glm::distance(camera(), glm::vec3(20, 24, 0)), 0.0f, 0.3f);
}

}  // namespace
}  // namespace test
