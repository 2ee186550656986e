// The pause menu on the real mission scene: on foot everything stands still
// (steps, the mission timer, the fader) and goes on with its remaining time;
// seated, time runs with the engines off; the HUD, map and cash text come
// back even after a cut-scene hid them, entry 11 keeps its state; home and
// restart leave at time scale 1; the studio's page; the keys.
#include "platform/car_controller.h"
#include "shell/results.h"
#include "tests/shell/shell_fixture.h"
#include "vehicles/enter_exit.h"

#include <glm/geometric.hpp>

namespace test {
namespace {

constexpr const char* kHud = "/HUD/Controls/";
const char* const kControls[] = {"JumpButton",  "RunButton",   "Joystick",   "FireButton",
                                 "AimButton",   "ReloadButton", "EnterCarButton", "PunchButton",
                                 "KickButton",  "Crosshair",   "LookArea",   "CrouchButton"};

class PauseTest : public ShellTest {
 protected:
  void open_mission(int n) {
    h.set_store("Levelnumber", n - 1);
    h.load("Scene1");
    h.frames(2);
    hero_ = &h.object("/3rdPersonController");
  }
  bool shown(int entry) { return h.active(std::string(kHud) + kControls[entry]); }
  bool picture(int entry) { return h.value(std::string("enabled ") + kHud + kControls[entry] + ":Image").get<bool>(); }
  bool cash_shown() { return h.value("enabled /HUD/CashText:Text").get<bool>(); }
  double timescale() { return h.engine().clock().time_scale(); }
  EnterExitPlayer& player() { return *hero_->get<EnterExitPlayer>(); }

  engine::Object* hero_ = nullptr;
};

TEST_F(PauseTest, OnFootEverythingStandsStillAndGoesOnWithItsRemainingTime) {
  open_mission(1);
  // The meeting point's cut-scene starts: a fade-out now, the actor swap at 3 s.
  const std::string goal = "/Missions/Mission1/MeetingPoint";
  hero_->set_position(h.object(goal).position() + glm::vec3(0, 0.2f, 0));
  ASSERT_TRUE(h.run_until([&] { return !h.value("enabled " + goal + ":BoxCollider").get<bool>(); }, 3.0));
  h.object("/CountDownTimer").set_active(true);  // a mission timer counting too
  h.run(1.0);
  EXPECT_FALSE(shown(11));  // the cut-scene hid entry 11 with the others
  const float fade = fader().opacity();
  const float timer = h.component<CountDownTimer>("/CountDownTimer").timeRemaining;
  const int ads = interstitials();

  h.press("/HUD/PauseButton");
  EXPECT_EQ(timescale(), 0.0);
  EXPECT_TRUE(h.active("/PauseMenu/PauseScreen"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(cash_shown());
  EXPECT_EQ(interstitials(), ads + 1);
  for (int e : {0, 1, 3, 4, 5, 6, 7, 8}) EXPECT_FALSE(shown(e)) << kControls[e];
  for (int e : {2, 9, 10}) EXPECT_FALSE(picture(e)) << kControls[e];

  h.run(10.0);  // ten seconds on the clock, none in the game
  EXPECT_FLOAT_EQ(fader().opacity(), fade);
  EXPECT_FLOAT_EQ(h.component<CountDownTimer>("/CountDownTimer").timeRemaining, timer);
  EXPECT_FALSE(h.active("/Missions/Mission1/Player"));  // the actor swap waits

  h.press("/PauseMenu/PauseScreen/Resume");
  EXPECT_EQ(timescale(), 1.0);
  EXPECT_FALSE(h.active("/PauseMenu/PauseScreen"));
  // Back although the cut-scene had hidden them; entry 11 as it was.
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(cash_shown());
  for (int e : {0, 1, 3, 4, 5, 6, 7, 8}) EXPECT_TRUE(shown(e)) << kControls[e];
  for (int e : {2, 9, 10}) EXPECT_TRUE(picture(e)) << kControls[e];
  EXPECT_FALSE(shown(11));

  // The actor swap comes 3 s after the contact, counted in game time.
  h.run(0.9);
  EXPECT_FALSE(h.active("/Missions/Mission1/Player"));
  h.run(1.2);
  EXPECT_TRUE(h.active("/Missions/Mission1/Player"));
  EXPECT_LT(h.component<CountDownTimer>("/CountDownTimer").timeRemaining, timer - 1.9f);
}

TEST_F(PauseTest, SeatedTimeRunsWithTheListedEnginesOffAndTheyRunAgainAfterResume) {
  open_mission(1);
  engine::Object& car = h.object("/PlayerCar/Car1");
  hero_->set_position(car.position() - car.forward() * 4.5f + glm::vec3(0, 0.05f, 0));
  hero_->set_rotation(car.rotation());
  h.frames(2);
  h.press("/HUD/Controls/EnterCarButton");
  h.frames(1);
  ASSERT_TRUE(player().issitting);
  ASSERT_TRUE(car.get<EnterExitCarPersonal>()->isPlayerIn);
  const double ads = interstitials();

  h.press("/HUD/PauseButton");
  EXPECT_EQ(timescale(), 1.0);
  EXPECT_TRUE(h.active("/PauseMenu/PauseScreen"));
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(cash_shown());
  EXPECT_EQ(interstitials(), ads + 1);
  for (const char* c : {"/PlayerCar/Car1", "/PlayerCar/Car2", "/PlayerCar/Car3"})
    EXPECT_FALSE(h.component<platform::CarController>(c).engineRunning) << c;
  // Time runs: the traffic drives on; the car's engine does not pull.
  const glm::vec3 traffic = h.object("/CityTraffic/Ring/Traffic 1").position();
  const double t = h.engine().scene_time();
  h.cmd("key down w");
  h.run(2.0);
  EXPECT_NEAR(h.engine().scene_time() - t, 2.0, 1e-6);
  EXPECT_GT(glm::length(h.object("/CityTraffic/Ring/Traffic 1").position() - traffic), 10.0f);
  EXPECT_LT(std::abs(h.component<platform::CarController>("/PlayerCar/Car1").speed), 1.0f);

  h.press("/PauseMenu/PauseScreen/Resume");
  EXPECT_TRUE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(h.active("/PauseMenu/PauseScreen"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(cash_shown());
  for (const char* c : {"/PlayerCar/Car1", "/PlayerCar/Car2", "/PlayerCar/Car3"})
    EXPECT_TRUE(h.component<platform::CarController>(c).engineRunning) << c;
  h.run(2.0);
  h.cmd("key up w");
  EXPECT_GT(h.component<platform::CarController>("/PlayerCar/Car1").speed, 20.0f);
}

TEST_F(PauseTest, HomeAndRestartLeaveAtTimeScaleOne) {
  struct Case {
    const char* button;
    const char* next;
  };
  for (const Case c : {Case{"Home", "MainMenu"}, Case{"Restart", "Scene1"}}) {
    SCOPED_TRACE(c.button);
    open_mission(2);
    h.set_store("TotalCash", 700);
    h.run(3.0);  // mission 2 under way
    h.press("/HUD/PauseButton");
    ASSERT_EQ(timescale(), 0.0);
    const int ads = interstitials();
    h.press(std::string("/PauseMenu/PauseScreen/") + c.button);
    EXPECT_EQ(interstitials(), ads + 1);
    h.frames(1);
    EXPECT_EQ(h.scene().name(), c.next);
    EXPECT_EQ(timescale(), 1.0);
    // The new scene runs: its fader clears.
    const float opaque = fader().opacity();
    h.run(0.5);
    EXPECT_LT(fader().opacity(), opaque);
    EXPECT_EQ(h.store("TotalCash"), 700);
    if (std::string(c.next) == "Scene1") {
      EXPECT_TRUE(h.active("/Missions/Mission2"));  // the same mission, from its beginning
      EXPECT_NEAR(h.engine().scene_time(), 0.5, 0.02);
    }
  }
}

TEST_F(PauseTest, TheStudiosPageOpensTheSettingsAddress) {
  open_mission(1);
  h.press("/HUD/PauseButton");
  h.press("/PauseMenu/PauseScreen/SocialPage");
  ASSERT_EQ(h.engine().links().opened().size(), 1u);
  EXPECT_EQ(h.engine().links().opened()[0], h.engine().settings().social_page_url);
}

TEST_F(PauseTest, EscapeAndPOpenAndCloseItButNotWhileThePauseButtonIsHidden) {
  open_mission(1);
  for (const char* key : {"escape", "p", "pad start"}) {
    h.cmd(std::string("key tap ") + key);
    h.frames(2);
    EXPECT_EQ(timescale(), 0.0) << key;
    h.cmd(std::string("key tap ") + key);
    h.frames(2);
    EXPECT_EQ(timescale(), 1.0) << key;
    EXPECT_FALSE(h.active("/PauseMenu/PauseScreen")) << key;
  }
  h.object("/HUD/PauseButton").set_active(false);  // a cut-scene that cannot be paused
  h.cmd("key tap escape");
  h.frames(2);
  EXPECT_EQ(timescale(), 1.0);
  EXPECT_FALSE(h.active("/PauseMenu/PauseScreen"));
}

}  // namespace
}  // namespace test
