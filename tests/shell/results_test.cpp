// The dispatcher, the result screens and the mission timer on the real scenes.
#include "tests/shell/shell_fixture.h"

#include "shell/results.h"

namespace test {
namespace {

class ShellDispatcherTest : public ShellTest, public ::testing::WithParamInterface<int> {};

// Levelnumber counts from 0 while the mission objects count from 1, so a stored 3 must leave
// Mission4 alone active.
TEST_P(ShellDispatcherTest, ShowsOnlyTheChosenMissionTree) {
  h.set_store("Levelnumber", GetParam());
  h.load("Scene1");
  h.frames(1);
  for (int n = 1; n <= 20; ++n)
    EXPECT_EQ(h.active("/Missions/Mission" + std::to_string(n)), n - 1 == GetParam()) << "Mission" << n;
}

// Both ends of the twenty missions and one from the middle, enough to catch an index that is off
// by one.
INSTANTIATE_TEST_SUITE_P(Indices, ShellDispatcherTest, ::testing::Values(0, 3, 19));

// 20 is the first index past the end, since Mission20 belongs to 19. It must not wrap round or
// fall back to another mission.
TEST_F(ShellTest, AnIndexOutsideTheDispatchersListShowsNoMission) {
  h.set_store("Levelnumber", 20);
  h.load("Scene1");
  h.frames(1);
  for (int n = 1; n <= 20; ++n) EXPECT_FALSE(h.active("/Missions/Mission" + std::to_string(n)));
}

TEST_F(ShellTest, ACompletedMissionPassesGameCompleteForSixSecondsThenCountsOneOpening) {
  h.set_store("ovraAd", 41);
  h.set_store("TotalCash", 1500);
  h.load("Scene1");
  h.frames(1);
  h.engine().request_load("GameComplete");  // what a mission's completion step does
  h.frames(1);
  ASSERT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(interstitials(), 0);
  // The limit lies a second past the expected delay, so a slightly late change still reports its
  // time, while a scene that never comes gives -1 and fails the comparison.
  EXPECT_NEAR(seconds_until_scene("GameComplete2", 7.0), 6.0, 2 * kFrame);
  // The helper returns as soon as the scene's name matches. One more frame lets the new screen
  // count the opening, ask for its ad and fill in its text.
  h.frames(1);
  EXPECT_EQ(h.store("ovraAd"), 42);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(h.text("/Canvas/MoneyText"), "1500");
  h.run(5.0);
  EXPECT_EQ(h.store("ovraAd"), 42) << "once per opening";
}

TEST_F(ShellTest, GameOverPassesToTheSecondResultScreenAfterSixSeconds) {
  h.load("GameOver");
  EXPECT_NEAR(seconds_until_scene("GameComplete2", 7.0), 6.0, 2 * kFrame);
  h.frames(1);
  // Nothing was stored beforehand, so the missing counter reads as 0 and the first opening makes
  // it 1.
  EXPECT_EQ(h.store("ovraAd"), 1);
}

struct ResultExit {
  const char* button;
  const char* scene;
};

class ShellSecondResultExitTest : public ShellTest, public ::testing::WithParamInterface<ResultExit> {};

TEST_P(ShellSecondResultExitTest, AsksForAFurtherAdFadesOutAndLoadsAfterOneAndAHalfSeconds) {
  h.load("GameComplete2");
  h.frames(1);
  h.press(std::string("/Canvas/") + GetParam().button);
  // Two requests in all: one from opening the screen, one from the press.
  EXPECT_EQ(interstitials(), 2);
  EXPECT_NEAR(seconds_until_scene(GetParam().scene, 2.0), 1.5, kFrame);
}

// The button's name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, ShellSecondResultExitTest,
                         ::testing::Values(ResultExit{"Levels", "LevelSelection"}, ResultExit{"Cars", "Garage"},
                                           ResultExit{"Home", "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.button); });

// ---- the mission timer ----

class ShellTimerTest : public ShellTest {
 protected:
  void SetUp() override {
    h.load("Scene1");
    h.frames(1);
  }
  // Looked up again on each call, and found while its object is hidden too, which the freezing
  // tests rely on.
  CountDownTimer& timer() { return h.component<CountDownTimer>("/CountDownTimer"); }
  // The time is written before the object is shown, so anything that runs on activation already
  // finds the test's value.
  void start(float seconds) {
    timer().timeRemaining = seconds;
    h.object("/CountDownTimer").set_active(true);
  }
  std::string shown() { return h.text("/CountDownTimer/Time_Remaining"); }
};

// After one frame 99.98 s remain, which rounding would show as 100. After 0.95 s more it is 99.03,
// still 99, and another 0.1 s gives 98.93, hence 98.
TEST_F(ShellTimerTest, ShowsTheTimeCutTowardsZero) {
  start(100.0f);
  h.frames(1);
  EXPECT_EQ(shown(), "Time : 99");
  h.run(0.95);
  EXPECT_EQ(shown(), "Time : 99");
  h.run(0.1);
  EXPECT_EQ(shown(), "Time : 98");
}

TEST_F(ShellTimerTest, RunningOutShowsTheMessageAfterOneSecondAndLoadsGameOverAfterFive) {
  start(2.0f);
  // Comparing with exactly zero works because the timer stops there; one that ran on below zero
  // would fail here.
  ASSERT_TRUE(h.run_until([&] { return timer().timeRemaining == 0.0f; }, 2.1));
  EXPECT_EQ(shown(), "Time : 0");
  // 58 frames after zero the message is still due; the 3 frames run below make 61, just past the
  // full second.
  h.run(1.0 - 2 * kFrame);
  EXPECT_FALSE(h.active("/CountDownTimer/Message"));
  EXPECT_TRUE(h.active("/HUD/Controls"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  h.run(3 * kFrame);
  EXPECT_TRUE(h.active("/CountDownTimer/Message"));
  EXPECT_FALSE(h.active("/HUD/Controls"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active("/CountDownTimer/Fade"));
  // 4 s are left because about one of the five seconds since zero has already run.
  EXPECT_NEAR(seconds_until_scene("GameOver", 5.0), 4.0, 2 * kFrame);
  EXPECT_NEAR(seconds_until_scene("GameComplete2", 7.0), 6.0, 2 * kFrame);
}

TEST_F(ShellTimerTest, HidingItsObjectFreezesItAndShowingItContinues) {
  start(10.0f);
  h.run(2.0);
  h.object("/CountDownTimer").set_active(false);
  const float held = timer().timeRemaining;
  EXPECT_NEAR(held, 8.0f, 2 * kFrame);
  // Longer than the 8 s left plus the 5 s fail wait, so a timer that kept counting would have left
  // Scene1 by now.
  h.run(20.0);
  EXPECT_FLOAT_EQ(timer().timeRemaining, held);
  EXPECT_EQ(h.scene().name(), "Scene1");
  h.object("/CountDownTimer").set_active(true);
  h.run(1.0);
  EXPECT_NEAR(timer().timeRemaining, held - 1.0f, 2 * kFrame);
}

TEST_F(ShellTimerTest, HiddenDuringTheFailWaitItNeverFails) {
  start(1.0f);
  h.run(1.5);  // out of time, the message not yet shown
  h.object("/CountDownTimer").set_active(false);  // the mission reached its goal
  // The message was due half a second after the hiding and GameOver four seconds after that, so 10
  // s shows that the started sequence was dropped, not just delayed.
  h.run(10.0);
  EXPECT_FALSE(h.active("/CountDownTimer/Message"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  EXPECT_EQ(h.scene().name(), "Scene1");
}

TEST_F(ShellTimerTest, StandsStillAtTimeScaleZero) {
  start(10.0f);
  h.run(1.0);
  const float held = timer().timeRemaining;
  h.engine().clock().set_time_scale(0.0);
  h.run(5.0);
  EXPECT_FLOAT_EQ(timer().timeRemaining, held);
  h.engine().clock().set_time_scale(1.0);
  h.run(1.0);
  EXPECT_NEAR(timer().timeRemaining, held - 1.0f, 2 * kFrame);
}

TEST_F(ShellTimerTest, APauseAtZeroDelaysTheFailSequenceByThePause) {
  start(0.5f);
  h.run(0.5 + 2 * kFrame);
  h.engine().clock().set_time_scale(0.0);
  // Far longer than both waits of the fail sequence, so a wait that ignored the time scale would
  // have ended in here.
  h.run(30.0);
  EXPECT_FALSE(h.active("/CountDownTimer/Message"));
  // The timer stands at zero for some 1800 paused frames; starting a sequence on each of them
  // would push the count far beyond 3.
  EXPECT_LE(h.engine().running_routines(), 3u) << "a pause adds no fail runs";
  h.engine().clock().set_time_scale(1.0);
  // Up to two frames of the wait had passed before the pause, hence the tolerance of three.
  EXPECT_NEAR(seconds_until_scene("GameOver", 6.0), 5.0, 3 * kFrame);
}

}  // namespace
}  // namespace test
