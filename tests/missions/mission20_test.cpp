// Mission 20 on the real mission scene: the briefing, the drive to the
// beach airport, the take-off in two shots, the blast, the frozen grey
// picture with the quotation and "TO BE CONTINUED....." over 20 s of real
// time, the fade and the pay without an unlock; a replay that pays again;
// and a pause during the freeze, after which the rest follows at once.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

const std::string kM = "/Missions/Mission20/Airport";
const std::string kGoal = kM + "/ArrivalPoint";
const std::string kSet = kM + "/CameraAnimation";
const char* kQuote = "Behind Every Great Fortune There Is A Crime (Honoré de Balzac)";

class Mission20Test : public testing::Test {
 protected:
  void open_mission() {
    h.set_store("Levelnumber", 19);
    h.load("Scene1");
    h.frames(1);
    ASSERT_TRUE(h.active("/Missions/Mission20"));
  }
  // Runs the briefing out, puts the hero onto the apron's arrival point and
  // runs until the arrival; its scene time.
  double arrive() {
    h.run(11.2);
    h.object("/3rdPersonController").set_position(h.object(kGoal).position() + glm::vec3(0, 0.2f, 0));
    EXPECT_TRUE(h.run_until([&] { return h.value("get " + kGoal + ":BoxCollider.isTrigger").get<bool>(); }, 3.0));
    return h.engine().scene_time();
  }
  // Runs to `t` seconds of game time after `t0`, before the freeze.
  void run_to(double t0, double t) {
    const double now = h.engine().scene_time();
    if (t0 + t > now) h.run(t0 + t - now);
  }
  // Runs to the freeze; returns with the time scale just lowered.
  void run_to_freeze(double t0) {
    run_to(t0, 12.6);
    ASSERT_TRUE(h.run_until([&] { return h.engine().clock().time_scale() < 0.5; }, 0.3));
  }
  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  bool enabled(const std::string& path_type) { return h.value("enabled " + path_type).get<bool>(); }

  Harness h;
};

TEST_F(Mission20Test, FromTheBriefingThroughTheFreezeToTheResultScreensWithoutAnUnlock) {
  h.set_store("TotalCash", 1200);
  h.set_store("lev20", 20);
  open_mission();
  EXPECT_EQ(subtitle(), "Dubai is a dangerous place for you now..... Go to dubai beach airport and fly to another city....");
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  const double t0 = arrive();
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.exists(kM + "/Blip1"));

  // The take-off: no line and no black bar.
  run_to(t0, 3.1);
  EXPECT_TRUE(h.active(kSet));
  EXPECT_TRUE(h.active(kSet + "/scene1"));
  EXPECT_FALSE(h.active(kSet + "/scene2"));
  EXPECT_TRUE(h.active(kM + "/Fade"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_EQ(subtitle(), "");
  run_to(t0, 7.1);
  EXPECT_FALSE(h.active(kSet + "/scene1"));
  EXPECT_TRUE(h.active(kSet + "/scene2"));
  EXPECT_TRUE(h.active(kSet + "/PlaneParent/Plane"));
  EXPECT_FALSE(h.active(kSet + "/PlaneParent/explosion"));
  const float x_before = h.object(kSet + "/PlaneParent").position().x;
  run_to(t0, 12.1);
  EXPECT_FALSE(h.active(kSet + "/PlaneParent/Plane"));
  EXPECT_TRUE(h.active(kSet + "/PlaneParent/explosion"));
  EXPECT_GT(h.object(kSet + "/PlaneParent").position().x, x_before + 100) << "it blows up down the runway";
  EXPECT_FALSE(enabled(kSet + "/scene2/GreyCamera:GrayscaleEffect"));
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 1.0);

  // 0.7 s after the blast: the picture stops and turns grey, the quotation at once.
  run_to_freeze(t0);
  EXPECT_NEAR(h.engine().scene_time() - t0, 12.7, 0.05);
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 0.01);
  EXPECT_FALSE(enabled(kSet + "/PlaneParent:RecordedMotion"));
  EXPECT_TRUE(enabled(kSet + "/scene2/GreyCamera:GrayscaleEffect"));
  h.frames(2);
  EXPECT_EQ(subtitle(), kQuote);
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(enabled("/HUD/Subtitle:Text"));
  const glm::vec3 held = h.object(kSet + "/PlaneParent").position();

  // Real seconds from here on: the quotation 10 s, then the last line 10 s.
  struct Line {
    double after;
    const char* text;
  };
  const Line lines[] = {{9.8, kQuote}, {10.2, "TO BE CONTINUED....."}, {19.8, "TO BE CONTINUED....."}};
  double real = 0;
  for (const Line& l : lines) {
    h.run(l.after - real);
    real = l.after;
    EXPECT_EQ(subtitle(), l.text) << "after " << l.after << " s";
  }
  EXPECT_EQ(h.object(kSet + "/PlaneParent").position(), held) << "the plane's way is held";
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 0.01);
  EXPECT_EQ(h.scene().name(), "Scene1");

  // Then the picture moves again as it fades, and 3 s later the result screens.
  h.run(0.4);
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 1.0);
  h.run(2.5);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 1200);
  h.run(0.3);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 6200);
  EXPECT_EQ(h.store("lev20"), 20);
  EXPECT_EQ(h.store("lev21"), 0);
  h.run(6.1);
  EXPECT_EQ(h.scene().name(), "GameComplete2");
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 1.0);
}

TEST_F(Mission20Test, AReplayPaysAgain) {
  for (int round = 1; round <= 2; ++round) {
    open_mission();
    const double t0 = arrive();
    run_to_freeze(t0);
    h.run(20.2);
    h.run(3.2);
    ASSERT_EQ(h.scene().name(), "GameComplete") << "round " << round;
    EXPECT_EQ(h.store("TotalCash"), 5000 * round);
  }
}

TEST_F(Mission20Test, APauseDuringTheFreezeEndsItOnResume) {
  open_mission();
  const double t0 = arrive();
  run_to_freeze(t0);
  h.run(2);
  EXPECT_EQ(subtitle(), kQuote);
  h.press("/HUD/PauseButton");
  h.frames(1);
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 0.0);
  h.run(12);
  EXPECT_EQ(subtitle(), kQuote) << "paused, nothing moves";
  h.press("/PauseMenu/PauseScreen/Resume");
  h.frames(1);
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 1.0);
  // What was left of the 0.1 s and 0.2 s of game time now passes at once.
  h.run(0.15);
  EXPECT_EQ(subtitle(), "TO BE CONTINUED.....");
  h.run(0.2);
  EXPECT_EQ(h.scene().name(), "Scene1");
  h.run(3.0);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 5000);
  EXPECT_DOUBLE_EQ(h.engine().clock().time_scale(), 1.0);
}

}  // namespace
}  // namespace test
