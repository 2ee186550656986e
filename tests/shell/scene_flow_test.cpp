// The splash, the main menu, the screen fader and the cross-promotion banner
// on the real content scenes.
#include "tests/shell/shell_fixture.h"

#include "engine/gui.h"

#include <gmock/gmock.h>

#include <vector>

namespace test {
namespace {

using ShellScreenTest = ShellTest;

TEST_F(ShellScreenTest, TheGameOpensOnTheSplashAndReachesTheMainMenuAfterFiveSeconds) {
  // Loading by index instead of by name also pins the splash as the first scene of the build.
  h.engine().load_now(0);
  EXPECT_EQ(h.scene().name(), "Splash");
  EXPECT_NEAR(seconds_until_scene("MainMenu", 6.0), 5.0, 2 * kFrame);
}

// Every scene that fades opens black and has cleared within 1 / 0.8 s.
class ShellFadeInTest : public ShellTest, public ::testing::WithParamInterface<const char*> {};

// Opacity falls from 1 by 0.8 a second, so it reaches zero after 1.25 s, which is 75 frames. The
// checks at 73 and 76 frames stand on either side of that.
TEST_P(ShellFadeInTest, OpensBlackAndClearsWithinTheFadeInTime) {
  h.load(GetParam());
  EXPECT_FLOAT_EQ(fader().opacity(), 1.0f);
  h.frames(1);
  const auto& items = h.engine().gui().items();
  // Searched by texture because a scene may draw other items as well. The check that follows must
  // be an ASSERT, since the iterator is dereferenced right after it.
  auto black = std::find_if(items.begin(), items.end(), [](const engine::GuiItem& i) { return i.texture == "black"; });
  ASSERT_NE(black, items.end()) << "the fader draws its picture";
  EXPECT_EQ(black->depth, -1000);
  EXPECT_FLOAT_EQ(black->color.a, fader().opacity());
  EXPECT_FLOAT_EQ(black->rect.w, h.engine().screen_width());
  EXPECT_FLOAT_EQ(black->rect.h, h.engine().screen_height());
  EXPECT_LT(fader().opacity(), 1.0f);

  h.frames(72);  // 1.23 s: nearly clear
  // After 73 frames 1 - 0.8 * 73 / 60 leaves about 0.03.
  EXPECT_GT(fader().opacity(), 0.0f);
  h.frames(3);  // 1.27 s
  EXPECT_FLOAT_EQ(fader().opacity(), 0.0f);
  // Compares addresses: the lookup by bare name must give the very object that the path /Fade
  // leads to.
  EXPECT_EQ(h.scene().find("Fade"), &fader().object()) << "callers find it by the name Fade";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ShellFadeInTest,
                         ::testing::Values("Splash", "MainMenu", "LevelSelection", "Garage", "Scene1",
                                           "GameComplete", "GameComplete2", "GameOver"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ShellScreenTest, AFaderFreezesAtTimeScaleZeroAndGoesOnAfterIt) {
  h.load("MainMenu");
  h.run(0.5);
  const float held = fader().opacity();
  h.engine().clock().set_time_scale(0.0);
  h.run(3.0);
  EXPECT_FLOAT_EQ(fader().opacity(), held);
  h.engine().clock().set_time_scale(1.0);
  h.frames(1);
  EXPECT_LT(fader().opacity(), held);
}

TEST_F(ShellScreenTest, BeginfadeThreeTurnsAFadeInAroundFromItsCurrentOpacity) {
  h.load("MainMenu");
  h.run(0.5);
  const float before = fader().opacity();
  // Half a second at 0.8 a second has taken 0.4 off the full opacity.
  EXPECT_NEAR(before, 0.6f, 1e-4);
  // The argument only multiplies the speed; the answer is still the plain 0.8, not 2.4.
  EXPECT_FLOAT_EQ(h.value("call /Fade:fadeing.beginfade 3").get<float>(), 0.8f) << "returns fadespeed";
  h.frames(1);
  // One frame adds 0.8 * 3 / 60 = 0.04, giving 0.64. A fade that restarted from clear would stand
  // at 0.04 instead.
  EXPECT_NEAR(fader().opacity(), before + 0.8f * 3 * kFrame, 1e-4) << "no jump to clear first";
  // Seven frames after the turn opacity is 0.88. Six more would bring it to 1.12, so the last
  // check also shows that it is held at 1.
  h.run(0.1);
  EXPECT_LT(fader().opacity(), 1.0f);
  h.run(0.1);  // 0.4 of opacity at 2.4 a second
  EXPECT_FLOAT_EQ(fader().opacity(), 1.0f);
  h.run(3.0);
  EXPECT_FLOAT_EQ(fader().opacity(), 1.0f) << "a faded-out scene stays black";
}

struct MenuExit {
  const char* button;
  const char* scene;
};

class ShellMainMenuExitTest : public ShellTest, public ::testing::WithParamInterface<MenuExit> {};

TEST_P(ShellMainMenuExitTest, AsksForAnAdFadesOutAndLoadsTwoSecondsLater) {
  h.load("MainMenu");
  // Past the 1.25 s of the fade-in, so the fade-out starts from a clear screen and has the whole
  // way to go.
  h.run(1.5);
  h.press(std::string("/Canvas/") + GetParam().button);
  EXPECT_EQ(interstitials(), 1);
  h.run(0.5);
  EXPECT_FLOAT_EQ(fader().opacity(), 1.0f) << "black well before the load";
  // What remains of the two seconds after the half second already run.
  EXPECT_NEAR(seconds_until_scene(GetParam().scene, 3.0), 1.5, kFrame);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShellMainMenuExitTest,
                         ::testing::Values(MenuExit{"Play", "LevelSelection"}, MenuExit{"Garage", "Garage"}),
                         [](const auto& info) { return std::string(info.param.button); });

// Each press asks for an ad and starts its own delayed load, but only the first gets to finish.
// The delay counts from the first press, so 1.7 s remain after the 0.3 s between them.
TEST_F(ShellScreenTest, PressingTwiceLoadsOnceTheFirstLoadWins) {
  h.load("MainMenu");
  h.press("/Canvas/Garage");
  h.run(0.3);
  h.press("/Canvas/Garage");
  EXPECT_EQ(interstitials(), 2);
  EXPECT_NEAR(seconds_until_scene("Garage", 3.0), 1.7, kFrame);
  // A second load would give a scene of the same name, so the test keeps the address to tell the
  // two apart. That load would have been due 0.3 s later, well within the second run below.
  const auto garage = &h.scene();
  h.run(1.0);
  EXPECT_EQ(&h.scene(), garage) << "the second load died with the main menu";
}

TEST_F(ShellScreenTest, MainMenuWithoutAnActiveFadeDoesNotLeave) {
  h.load("MainMenu");
  // Leaving depends on finding an active object by the name Fade; with it hidden the press logs
  // the failure and no load follows, even after 3 s, a second more than the usual delay.
  h.object("/Fade").set_active(false);
  h.press("/Canvas/Play");
  h.run(3.0);
  EXPECT_EQ(h.scene().name(), "MainMenu");
  EXPECT_TRUE(h.log_contains("no active object named Fade"));
}

// The Yes and No buttons take each other's place, so exactly one of them is showing at each step.
TEST_F(ShellScreenTest, TheSettingsPanelOpensAndCloses) {
  h.load("MainMenu");
  h.frames(1);
  EXPECT_FALSE(h.active("/Canvas/SettingPanel"));
  EXPECT_FALSE(h.active("/Canvas/SettingButtonNo"));
  h.press("/Canvas/SettingButtonYes");
  EXPECT_TRUE(h.active("/Canvas/SettingPanel"));
  EXPECT_FALSE(h.active("/Canvas/SettingButtonYes"));
  EXPECT_TRUE(h.active("/Canvas/SettingButtonNo"));
  h.press("/Canvas/SettingButtonNo");
  EXPECT_FALSE(h.active("/Canvas/SettingPanel"));
  EXPECT_TRUE(h.active("/Canvas/SettingButtonYes"));
  EXPECT_FALSE(h.active("/Canvas/SettingButtonNo"));
}

// The volume belongs to the engine's audio and not to a scene, so a scene change leaves it alone.
TEST_F(ShellScreenTest, SoundOffHoldsInLaterScenesOfTheRunAndANewRunStartsWithSound) {
  h.load("MainMenu");
  h.press("/Canvas/SettingButtonYes");
  h.press("/Canvas/SettingPanel/SoundOff");
  EXPECT_FLOAT_EQ(h.engine().audio().listener_volume, 0.0f);
  h.press("/Canvas/Garage");
  // The helper gives -1 when the scene never came; without this stop the volume would be checked
  // in the wrong scene.
  ASSERT_GE(seconds_until_scene("Garage", 3.0), 0.0);
  EXPECT_FLOAT_EQ(h.engine().audio().listener_volume, 0.0f);

  // A second harness has its own engine and its own memory store, so nothing carries over from the
  // first.
  Harness next_run;
  EXPECT_FLOAT_EQ(next_run.engine().audio().listener_volume, 1.0f);
  next_run.load("MainMenu");
  next_run.press("/Canvas/SettingButtonYes");
  next_run.press("/Canvas/SettingPanel/SoundOff");
  next_run.press("/Canvas/SettingPanel/SoundOn");
  EXPECT_FLOAT_EQ(next_run.engine().audio().listener_volume, 1.0f);
}

// ElementsAre compares the order too, so the presses must stay in the sequence of the expected
// addresses. The settings panel has to be opened first to reach the first two.
TEST_F(ShellScreenTest, TheOutsideLinksOpenTheAddressesOfTheSettings) {
  const auto& settings = h.engine().settings();
  h.load("MainMenu");
  h.press("/Canvas/SettingButtonYes");
  h.press("/Canvas/SettingPanel/SocialPage");
  h.press("/Canvas/SettingPanel/PrivacyPolicy");
  h.press("/Canvas/CpBanner");
  EXPECT_THAT(h.engine().links().opened(),
              testing::ElementsAre(settings.social_page_url, settings.privacy_policy_url, settings.store_page_url));
}

TEST_F(ShellScreenTest, MainMenuShowsTheStoredCashEveryFrame) {
  h.load("MainMenu");
  h.frames(1);
  EXPECT_EQ(h.text("/Canvas/MoneyText"), "0");
  // Written straight to the store with no notice to the menu, so only a fresh read can show it. A
  // negative sum keeps its sign.
  h.set_store("TotalCash", -2500);
  h.frames(1);
  EXPECT_EQ(h.text("/Canvas/MoneyText"), "-2500");
}

// ---- the cross-promotion banner ----

class ShellBannerTest : public ShellTest {
 protected:
  // No frame is run here, so each test's clock starts together with the banner's first period of 2
  // s.
  void SetUp() override { h.load("MainMenu"); }
  std::string picture() { return h.component<engine::Image>("/Canvas/CpBanner/MainImage").picture; }
  // The picture after each of the next `count` periods of 2 s.
  std::vector<std::string> pictures(int count) {
    std::vector<std::string> seen;
    // Each sample keeps the caller's offset within the period. Calling this right on a change
    // would make the result depend on a single frame.
    for (int n = 0; n < count; ++n) {
      h.run(2.0);
      seen.push_back(picture());
    }
    return seen;
  }
};

// Changes come at 2, 4, 6 s and so on. The first sample at 2.9 s finds picture 0; those at 4.9 to
// 12.9 s find 1, 2, 1, 2, 1, so picture 0 appears only once.
TEST_F(ShellBannerTest, ShowsTheScenePictureThenCyclesZeroOneTwoOneTwo) {
  const std::string own = picture();
  h.run(1.9);
  EXPECT_EQ(picture(), own);
  h.run(1.0);  // samples from here on fall half-way between changes
  EXPECT_EQ(picture(), "promo_city_racer");
  EXPECT_THAT(pictures(5), testing::ElementsAre("promo_sky_rescue", "promo_desert_drift", "promo_sky_rescue",
                                                "promo_desert_drift", "promo_sky_rescue"));
}

TEST_F(ShellBannerTest, HiddenAndShownAgainItContinuesWhereItWas) {
  h.run(5.0);  // pictures 0 (at 2 s) and 1 (at 4 s)
  EXPECT_EQ(picture(), "promo_sky_rescue");
  h.object("/Canvas/CpBanner").set_active(false);
  h.run(10.0);
  EXPECT_EQ(picture(), "promo_sky_rescue") << "stopped while hidden";
  h.object("/Canvas/CpBanner").set_active(true);
  // Showing it again starts a full period of 2 s. Had the second left over from before the hiding
  // been kept, the picture would have changed by now.
  h.run(1.9);
  EXPECT_EQ(picture(), "promo_sky_rescue");
  h.run(0.2);
  EXPECT_EQ(picture(), "promo_desert_drift");
}

// With two pictures the changes at 2 s and 4 s succeed and the one at 6 s asks for index 2, which
// is missing. The error ends the routine, so the last picture stays and no routine is left
// running.
TEST_F(ShellBannerTest, StopsAtTheFirstChangeThatReachesAMissingPicture) {
  ASSERT_EQ(h.cmd(R"(set /Canvas/CpBanner:ChangeCpImage.Images ["a", "b"])"), "ok");
  h.run(3.0);
  EXPECT_EQ(picture(), "a");
  h.run(2.0);
  EXPECT_EQ(picture(), "b");
  h.run(10.0);
  EXPECT_EQ(picture(), "b");
  EXPECT_TRUE(h.log_contains("MissingReference"));
  EXPECT_EQ(h.engine().running_routines(), 0u);
}

}  // namespace
}  // namespace test
