// Missions 15 and 16 on the real mission scene: the helicopter is flown up
// with its touch buttons and put onto the pads, the car is put onto the park's
// arrival point, and the cut-scenes, lines, slow motion, payouts and unlocks
// follow on their times.
#include "engine/physics/physics.h"
#include "engine/visual.h"
#include "platform/camera_rig.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace test {
namespace {

constexpr const char* kHud[12] = {"JumpButton", "RunButton",      "Joystick",    "FireButton",
                                  "AimButton",  "ReloadButton",   "EnterCarButton", "PunchButton",
                                  "KickButton", "Crosshair",      "LookArea",    "CrouchButton"};

struct Line {
  double at;
  const char* text;
};

class FlightAndBombTest : public testing::Test {
 protected:
  void open_mission(int n) {
    h.set_store("Levelnumber", n - 1);
    h.load("Scene1");
    h.frames(2);
    ASSERT_TRUE(h.active("/Missions/Mission" + std::to_string(n)));
  }
  double now() { return h.engine().scene_time(); }
  void run_to(double t0, double t) {
    if (t0 + t > now()) h.run(t0 + t - now());
  }
  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  bool enabled(const std::string& path_type) { return h.value("enabled " + path_type).get<bool>(); }
  // Which entries of the HUD controls list show: hidden ones by their
  // object, 2 and 10 by their picture.
  std::string hud() {
    std::string shown;
    for (int i = 0; i < 12; ++i) {
      const std::string path = std::string("/HUD/Controls/") + kHud[i];
      const bool on = (i == 2 || i == 10) ? enabled(path + ":Image") : h.active(path);
      shown += on ? '1' : '0';
    }
    return shown;
  }
  // Sets a body down on a pad (or a goal) and runs until `reacted`.
  double land(const std::string& body, const std::string& pad, float above, const std::function<bool()>& reacted) {
    engine::Object& b = h.object(body);
    b.set_position(h.object(pad).position() + glm::vec3(0, above, 0));
    if (auto* rb = b.get<engine::Rigidbody>()) rb->velocity = glm::vec3(0);
    EXPECT_TRUE(h.run_until(reacted, 3.0)) << body << " on " << pad;
    return now();
  }

  Harness h;
};

constexpr const char* kM15 = "/Missions/Mission15";
constexpr const char* kHeli = "/Missions/Mission15/Heli";
constexpr const char* kPickup = "/Missions/Mission15/Pickup/Pad";

TEST_F(FlightAndBombTest, MissionFifteenFliesToTheFriendAndOnToTheDropPad) {
  open_mission(15);
  const std::string m = kM15;
  // The opening: no hero, no car controls, no map, the briefing over the bar.
  EXPECT_FALSE(h.exists(m + "/Cursor"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(h.active("/CarCamera"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.component<engine::Button>("/HUD/Controls/AimButton/Lock").interactable);
  EXPECT_EQ(hud(), "000000000000");
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "Go and pick your friend from Downtown......... You can use lord's Helicopter");
  EXPECT_TRUE(h.active(m + "/Scene1"));
  EXPECT_FALSE(h.active(kHeli));

  // SCene1 at 11 s: the helicopter, its controls and map, the pickup's marker.
  h.run(9.0);
  EXPECT_FALSE(h.active(kHeli));
  h.run(2.1);
  EXPECT_TRUE(h.active(kHeli));
  EXPECT_TRUE(h.active(m + "/HelicopterControls"));
  EXPECT_TRUE(h.active(m + "/MapSystemHeli"));
  EXPECT_FALSE(h.active(m + "/Scene1"));
  EXPECT_FALSE(h.active("/HUD/PauseButton"));
  EXPECT_TRUE(h.active(m + "/Pickup/Blip1"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "");
  EXPECT_EQ(hud(), "000000000001");
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));

  // UP lifts it off the lawn; DOWN takes the engine off again.
  const float ground = h.object(kHeli).position().y;
  ASSERT_EQ(h.cmd("down " + m + "/HelicopterControls/Up"), "ok");
  h.run(0.6);
  ASSERT_EQ(h.cmd("up " + m + "/HelicopterControls/Up"), "ok");
  h.run(2.0);
  EXPECT_GT(h.object(kHeli).position().y, ground + 1.0f);
  ASSERT_EQ(h.cmd("down " + m + "/HelicopterControls/Down"), "ok");
  h.run(0.5);
  ASSERT_EQ(h.cmd("up " + m + "/HelicopterControls/Down"), "ok");

  // The hero, walking or driving, sets nothing off on the pad: only "heli" does.
  engine::Object& hero = h.object("/3rdPersonController");
  hero.set_active(true);
  hero.set_position(h.object(kPickup).position() + glm::vec3(0, 0.5f, 0));
  h.run(1.0);
  EXPECT_FALSE(h.value("get " + std::string(kPickup) + ":BoxCollider.isTrigger").get<bool>());
  hero.set_active(false);

  const double t0 = land(kHeli, kPickup, 2.0f, [&] { return !h.exists(m + "/Pickup/Blip1"); });
  EXPECT_TRUE(h.value("get " + std::string(kPickup) + ":BoxCollider.isTrigger").get<bool>());
  EXPECT_FALSE(h.active(m + "/MapSystemHeli"));

  // The chat: the friend's fader, the camera, no helicopter, six lines.
  run_to(t0, 3.1);
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_TRUE(h.active(m + "/Fade"));
  EXPECT_TRUE(h.active(m + "/Pickup/CameraAnimation"));
  EXPECT_FALSE(h.active(kHeli));
  EXPECT_FALSE(h.active(m + "/HelicopterControls"));
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(h.value("get " + m + "/Pickup/CameraAnimation/Sheikh:Animator.flags"), nlohmann::json::parse(R"(["talk"])"));
  const Line lines[] = {{3.1, "Sheikh : Ho HO HO look whoe's here .....!!!"},
                        {8.1, "Friend : Haha !! Good to see you sheikh... How are you?"},
                        {13.1, "Sheikh : Im Great my friend... What about you??"},
                        {18.1, "Friend : yeah fine !!! So you own a helicopter..."},
                        {23.1, "Sheikh : Naaaa... My boss Owns this"},
                        {28.1, "Sheikh : Come on lets go you look tired"},
                        {32.9, "Sheikh : Come on lets go you look tired"}};
  for (const Line& l : lines) {
    run_to(t0, l.at);
    EXPECT_EQ(subtitle(), l.text) << "at " << l.at;
  }

  // Dropping at 33 s: back in the air, with the drop pad's marker; the cash
  // text and the pause button stay away.
  run_to(t0, 33.1);
  EXPECT_TRUE(h.active(kHeli));
  EXPECT_TRUE(h.active(m + "/HelicopterControls"));
  EXPECT_TRUE(h.active(m + "/MapSystemHeli"));
  EXPECT_TRUE(h.active(m + "/Drop/BlipDrop"));
  EXPECT_FALSE(h.active(m + "/Pickup/CameraAnimation"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_FALSE(h.active("/HUD/PauseButton"));
  EXPECT_EQ(hud(), "000000000001");

  h.set_store("TotalCash", 250);
  const double t1 = land(kHeli, m + "/Drop/Pad", 2.0f,
                         [&] { return h.value("get " + m + "/Drop/Pad:BoxCollider.isTrigger").get<bool>(); });
  run_to(t1, 2.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("lev16"), 0);
  run_to(t1, 3.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 7250);
  EXPECT_EQ(h.store("lev16"), 16);
}

TEST_F(FlightAndBombTest, TheDropPadCompletesWheneverTheHelicopterTouchesIt) {
  open_mission(15);
  h.run(11.1);
  const std::string pad = "/Missions/Mission15/Drop/Pad";
  land(kHeli, pad, 2.0f, [&] { return h.value("get " + pad + ":BoxCollider.isTrigger").get<bool>(); });
  h.run(2.9);
  EXPECT_EQ(h.scene().name(), "Scene1") << "the drop waits for the screen to go black";
  h.run(0.2);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 7000);
  EXPECT_EQ(h.store("lev16"), 16);
}

constexpr const char* kM16 = "/Missions/Mission16";

TEST_F(FlightAndBombTest, MissionSixteenDropsTheFriendAndEndsInTheSlowedBlast) {
  open_mission(16);
  const std::string m = kM16;
  EXPECT_EQ(subtitle(), "Drop your friend at west central park, main boulevard");
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_EQ(hud(), "000000000000");
  h.run(11.1);
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active(m + "/Park/Blip1"));
  // The car button (6) is the car entry's: it shows only with a car in reach.
  EXPECT_EQ(hud().replace(6, 1, "-"), "111111-11111");
  EXPECT_EQ(subtitle(), "");

  // His car (tagged "Player") comes onto the point.
  const double t0 = land("/PlayerCar/Car1", m + "/Park/Arrival", 0.6f, [&] { return !h.exists(m + "/Park/Blip1"); });
  EXPECT_FALSE(h.active("/VehicleCanvas"));

  run_to(t0, 3.1);
  EXPECT_EQ(subtitle(), "Friend : See you around sheikh......");
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active(m + "/Park/CameraAnimation"));
  EXPECT_TRUE(h.active(m + "/Fade"));

  // The friend walks off in the bomb set from 11 s.
  run_to(t0, 10.9);
  EXPECT_FALSE(h.active(m + "/Park/Scene2"));
  run_to(t0, 11.1);
  EXPECT_TRUE(h.active(m + "/Park/Scene2"));
  EXPECT_TRUE(h.active(m + "/Rec"));
  EXPECT_FALSE(h.active(m + "/Park/CameraAnimation"));
  EXPECT_FALSE(h.active(m + "/Fade"));
  EXPECT_TRUE(h.active(m + "/Fade[1]"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "");
  const std::string cam = m + "/Park/Scene2/CAmera";
  EXPECT_FALSE(enabled(cam + ":RecordedMotion"));
  EXPECT_FALSE(enabled(cam + ":MotionBlurEffect"));
  const glm::vec3 walked_from = h.object(m + "/Park/Scene2/Friend").position();

  // The blast at 20 s: half speed for 5 s of game time, 10 s of the clock.
  run_to(t0, 20.1);
  EXPECT_GT(glm::distance(h.object(m + "/Park/Scene2/Friend").position(), walked_from), 8.0f);
  EXPECT_TRUE(h.active(m + "/Park/Scene2/Blast"));
  EXPECT_TRUE(h.active(m + "/Park/Scene2/Wreck"));
  EXPECT_TRUE(enabled(cam + ":RecordedMotion"));
  EXPECT_TRUE(enabled(cam + ":MotionBlurEffect"));
  EXPECT_FALSE(enabled(m + "/Park/Scene2/Friend:move1"));
  EXPECT_EQ(h.value("get " + m + "/Park/Scene2/Friend:Animation.clip"), "death backward");
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 0.5);
  const double blast = now();  // game time from here runs at half speed
  h.set_store("TotalCash", 1000);
  h.run(9.8);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_NEAR(now() - blast, 4.9, 0.02);
  h.run(0.3);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 1.0);
  EXPECT_EQ(h.store("TotalCash"), 6000);
  EXPECT_EQ(h.store("lev17"), 17);
}

}  // namespace
}  // namespace test
