// The level selection on its real scene: unlock rules, titles, the choice
// that the dispatcher reads, and the play and back sequences' timings.
#include "tests/shell/shell_fixture.h"

#include "shell/level.h"

#include <map>

namespace test {
namespace {

// The tests write unlock keys to the store, open the screen, press buttons and follow the chosen
// index into the mission scene. The order inside open matters: the screen reads the keys once, as
// it opens, so a key stored after the load unlocks nothing.
class ShellLevelSelectionTest : public ShellTest {
 protected:
  void open(const std::map<std::string, int>& stored = {}) {
    for (const auto& [key, value] : stored) h.set_store(key, value);
    h.load("LevelSelection");
    h.frames(1);
  }
  std::string button(int n) { return "/Canvas/Level" + std::to_string(n); }
  // Gathers the numbers of all usable buttons from 1 to 20, so a comparison catches a mission
  // wrongly open as well as one wrongly locked.
  std::vector<int> usable() {
    std::vector<int> out;
    for (int n = 1; n <= 20; ++n)
      if (interactable(button(n))) out.push_back(n);
    return out;
  }
};

TEST_F(ShellLevelSelectionTest, AFreshInstallationOffersMissionOneOnly) {
  open();
  EXPECT_EQ(usable(), std::vector<int>{1});
  EXPECT_FALSE(h.active("/Canvas/PlayButton"));
  EXPECT_FALSE(h.active("/Canvas/Loading"));
  EXPECT_EQ(h.text("/Canvas/LevelDescription"), "");
  EXPECT_EQ(h.text("/Canvas/MoneyText"), "0");
}

// The keys stored before the screen opens, and the complete list of missions that must then be
// usable.
struct UnlockCase {
  const char* name;
  std::map<std::string, int> stored;
  std::vector<int> usable;
};

class ShellUnlockTest : public ShellLevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ShellUnlockTest, OnlyTheExactValueUnlocks) {
  open(GetParam().stored);
  EXPECT_EQ(usable(), GetParam().usable);
}

// Mission n opens only when levn holds exactly n: for lev5 both 4 and 6 leave it locked. Each key
// stands alone, so lev6 at 6 opens mission 6 although mission 5 stays locked.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShellUnlockTest,
    ::testing::Values(
        UnlockCase{"AfterMissionsOneToThree", {{"lev2", 2}, {"lev3", 3}, {"lev4", 4}}, {1, 2, 3, 4}},
        UnlockCase{"ValueBelow", {{"lev5", 4}}, {1}},
        UnlockCase{"ValueAbove", {{"lev5", 6}}, {1}},
        UnlockCase{"LaterWithoutEarlier", {{"lev5", 4}, {"lev6", 6}}, {1, 6}},
        UnlockCase{"LastMission", {{"lev20", 20}}, {1, 20}},
        UnlockCase{"MissionOneNeedsNoKey", {{"lev1", 0}}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellLevelSelectionTest, TheUnlockStateIsReadOnlyWhenTheScreenOpens) {
  open();
  h.set_store("lev2", 2);
  h.run(1.0);
  EXPECT_FALSE(interactable(button(2)));
}

TEST_F(ShellLevelSelectionTest, EveryButtonShowsItsTitleAndStoresItsIndex) {
  std::map<std::string, int> all;
  // Starts at 2 because mission 1 is open without a key.
  for (int n = 2; n <= 20; ++n) all["lev" + std::to_string(n)] = n;
  open(all);
  for (int n = 1; n <= 20; ++n) {
    h.press(button(n));
    EXPECT_EQ(h.text("/Canvas/LevelDescription"), Level::kTitles[n - 1]) << "mission " << n;
    // The stored index is one less than the mission's number: button 20 stores 19.
    EXPECT_EQ(h.store("Levelnumber"), n - 1) << "mission " << n;
    EXPECT_TRUE(h.active("/Canvas/PlayButton"));
  }
  EXPECT_EQ(Level::kTitles[4], "5.Meeting with dealer ") << "the title keeps its trailing blank";
  EXPECT_EQ(interstitials(), 0) << "the level selection asks for no ads";
}

TEST_F(ShellLevelSelectionTest, ThePlayButtonIsHiddenAgainWhenTheScreenReopens) {
  // A mission index left in the store from earlier must not count as a choice on this visit.
  open({{"Levelnumber", 4}});
  EXPECT_FALSE(h.active("/Canvas/PlayButton"));
}

TEST_F(ShellLevelSelectionTest, PlayFadesOutShowsTheLoadingPictureAtTwoSecondsAndLoadsAtSeven) {
  open({{"lev7", 7}, {"lev3", 3}});
  h.run(1.5);
  h.press(button(7));
  h.press(button(3));
  h.press("/Canvas/PlayButton");
  // Stops one frame short of 2 s, so that the next single frame must bring the picture and the
  // change of fader.
  h.run(2.0 - kFrame);
  EXPECT_FALSE(h.active("/Canvas/Loading"));
  EXPECT_FLOAT_EQ(fader("/Fade").opacity(), 1.0f);
  h.frames(1);
  EXPECT_TRUE(h.active("/Canvas/Loading"));
  EXPECT_FALSE(h.active("/Fade"));
  // The second object named Fade takes over from the first, which is now inactive.
  EXPECT_TRUE(h.active("/Fade[1]"));
  EXPECT_GT(fader("/Fade[1]").opacity(), 0.9f) << "the loading picture comes up out of black";
  // 2 s have passed since the press, so 5 more make the 7 s of the whole sequence.
  EXPECT_NEAR(seconds_until_scene("Scene1", 6.0), 5.0, kFrame);
  EXPECT_EQ(interstitials(), 0);
  h.frames(1);
  EXPECT_TRUE(h.active("/Missions/Mission3")) << "the last press before play decides";
  EXPECT_FALSE(h.active("/Missions/Mission7"));
}

TEST_F(ShellLevelSelectionTest, BackLoadsTheMainMenuTwoSecondsLater) {
  open();
  h.press("/Canvas/Back");
  EXPECT_NEAR(seconds_until_scene("MainMenu", 3.0), 2.0, kFrame);
}

TEST_F(ShellLevelSelectionTest, BackDuringThePlaySequenceWinsWithItsEarlierLoad) {
  open();
  h.press(button(1));
  h.press("/Canvas/PlayButton");
  h.run(2.5);  // the second fader is the active Fade now
  h.press("/Canvas/Back");
  EXPECT_NEAR(seconds_until_scene("MainMenu", 3.0), 2.0, kFrame);
  // Play alone would load Scene1 at 7 s, but back, pressed at 2.5 s, loads the menu at 4.5 s.
  // Running on to about 9.5 s shows that the later load was dropped.
  h.run(5.0);
  EXPECT_EQ(h.scene().name(), "MainMenu");
}

TEST_F(ShellLevelSelectionTest, ALockedButtonCannotBePressed) {
  open();
  // The answer is checked here because a refusal is what the test wants. Had the press counted,
  // button 2 would have stored 1.
  EXPECT_NE(h.cmd("press " + button(2)), "ok");
  EXPECT_EQ(h.store("Levelnumber"), 0);
  EXPECT_FALSE(h.active("/Canvas/PlayButton"));
}

}  // namespace
}  // namespace test
