// What the shell screens tell the player on their real scenes: the message
// line's words on each event (too little cash, a locked mission, a link
// opened or refused), the marks of the sound buttons and the garage's tabs,
// the garage's labels after a purchase, the mission's pay on the first
// result screen and RETRY on the game-over screen.
#include "tests/shell/shell_fixture.h"

#include "engine/audio.h"
#include "engine/links.h"
#include "shell/feedback.h"
#include "shell/garage.h"
#include "engine/settings.h"
#include "engine/ui.h"

namespace test {
namespace {

// Each test opens a real scene through h, acts on it with a press, a touch or a console command,
// then reads the text, colour and active state of the objects. Values that a screen reads on
// opening must be in the store before open is called. The one frame after each load or action lets
// the scene react before it is read.
class ShellFeedbackTest : public ShellTest {
 protected:
  void open(const std::string& scene) {
    h.load(scene);
    h.frames(1);
  }
  std::string message() { return h.text("/Canvas/Message"); }
  // A finger put down and lifted on the middle of a UI element, as on a phone.
  void tap(const std::string& path) {
    // The rectangle is worked out from the current screen size, so the touch hits the middle at
    // any resolution. It is dereferenced unchecked: path must name an element that has a screen
    // rectangle.
    const glm::vec2 c = engine::screen_rect(h.object(path), h.engine().screen_width(), h.engine().screen_height())->center();
    // A failed ASSERT in this helper leaves only the helper; the test that called it runs on.
    ASSERT_EQ(h.cmd("touch begin 0 " + std::to_string(c.x) + " " + std::to_string(c.y)), "ok");
    // The finger stays down for a frame, so that the touch and its lifting are not handled in the
    // same one.
    h.frames(1);
    ASSERT_EQ(h.cmd("touch end 0"), "ok");
    h.frames(1);
  }
  engine::Color plate(const std::string& path) { return h.component<engine::Image>(path).color; }
};

TEST_F(ShellFeedbackTest, EachEventPutsItsWordsOnTheMessageLineForAMoment) {
  struct Event {
    const char* scene;
    std::function<void()> act;
    const char* words;
  };
  // The locked missions are tapped, not pressed, because the console's press command does not
  // answer "ok" for a locked button. A tap reaches it as a player's finger would.
  const Event events[] = {
      {"Garage", [this] { h.press("/Canvas/Buy1"); }, "Not enough cash"},
      {"LevelSelection", [this] { tap("/Canvas/Level5"); }, "Complete mission 4 first"},
      {"LevelSelection", [this] { tap("/Canvas/Level2"); }, "Complete mission 1 first"},
      {"MainMenu", [this] { h.cmd("call /MainMenu:MainMenu.socialpage"); },
       "Opening www.example.com in your browser"},
      {"MainMenu",
       [this] {
         // Replaced after the scene has opened, so the refusal depends on the address held at the
         // moment of the call, here one with a file scheme.
         h.engine().settings().privacy_policy_url = "file:///etc/passwd";
         h.cmd("call /MainMenu:MainMenu.privacypolicy");
       },
       "That link cannot be opened"},
      {"MainMenu",
       [this] {
         // An opener that returns false plays the part of a system that fails to start a browser.
         h.engine().links().set_system_opener([](const std::string&) { return false; });
         h.cmd("call /Canvas/CpBanner:ChangeCpImage.CpAd");
       },
       "The browser could not be opened"},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.words);
    open(e.scene);
    EXPECT_EQ(message(), "");
    // Text and plate sit on the same object, and the plate has to be fully transparent while there
    // are no words, or an empty box would stay on the screen.
    EXPECT_EQ(plate("/Canvas/Message").a, 0.0f);
    e.act();
    h.frames(1);
    EXPECT_EQ(message(), e.words);
    EXPECT_GT(plate("/Canvas/Message").a, 0.5f) << "on its plate";
    // The two runs bracket the lifetime: the words must outlast 2.0 s and be gone by 2.6 s, so a
    // duration changed to 2 s or 3 s fails one of the checks.
    h.run(2.0);
    EXPECT_EQ(message(), e.words) << "still there after 2 s";
    h.run(0.6);
    EXPECT_EQ(message(), "") << "gone after 2.5 s";
    EXPECT_EQ(plate("/Canvas/Message").a, 0.0f);
    // Done after every case, so that a failing opener set by one row cannot reach the next,
    // whatever the order of the table.
    h.engine().links().set_system_opener(nullptr);
  }
}

TEST_F(ShellFeedbackTest, AnUnlockedMissionOrEnoughCashSaysNothing) {
  h.set_store("lev5", 5);
  // Exactly the price of car 1, which is why the purchase below leaves 0.
  h.set_store("TotalCash", 20000);
  open("LevelSelection");
  tap("/Canvas/Level5");
  EXPECT_EQ(message(), "");
  // Shows that the tapped mission was really open; otherwise the silence would prove little.
  EXPECT_TRUE(interactable("/Canvas/Level5"));
  open("Garage");
  h.press("/Canvas/Buy1");
  h.frames(1);
  EXPECT_EQ(message(), "");
  // The spent cash proves that the purchase went through, so the empty line does not merely mean
  // that the press was lost.
  EXPECT_EQ(h.store("TotalCash"), 0);
}

TEST_F(ShellFeedbackTest, TheSoundButtonThatIsOnStandsOutInEveryLaterVisit) {
  open("MainMenu");
  const auto& marks = h.component<shell::SoundButtons>("/MainMenu");
  const std::string on = "/Canvas/SettingPanel/SoundOn", off = "/Canvas/SettingPanel/SoundOff";
  // Called before any press because both buttons sit under SettingPanel, and pressing an object
  // that is not active is an error.
  ASSERT_EQ(h.cmd("call /MainMenu:MainMenu.SettingYes"), "ok");
  h.frames(1);
  EXPECT_EQ(plate(on), marks.onColor);
  EXPECT_EQ(plate(off), marks.offColor);
  h.press(off);
  h.frames(1);
  EXPECT_EQ(plate(on), marks.offColor);
  EXPECT_EQ(plate(off), marks.onColor);
  open("LevelSelection");
  open("MainMenu");
  // The component is fetched again because marks refers to the first visit's scene, which the two
  // loads have replaced.
  EXPECT_EQ(plate(on), h.component<shell::SoundButtons>("/MainMenu").offColor) << "the sound is still off";
}

TEST_F(ShellFeedbackTest, TheGaragesOpenTabIsMarked) {
  open("Garage");
  const auto& tabs = h.component<shell::TabMarks>("/GarageScene");
  for (int shown = 1; shown <= 3; ++shown) {
    ASSERT_EQ(h.cmd("call /GarageUI:GarageUI.Car" + std::to_string(shown) + "Active"), "ok");
    h.frames(1);
    // All three tabs are looked at after each change, so a mark left behind on the previous tab
    // fails as surely as one missing from the new tab.
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(std::to_string(shown) + " shown, tab " + std::to_string(k));
      const std::string tab = "/Canvas/ShowCar" + std::to_string(k);
      EXPECT_EQ(plate(tab), k == shown ? tabs.markColor : tabs.plainColor);
      EXPECT_EQ(h.active(tab + "/Mark"), k == shown);
    }
  }
}

// Bought: the select button stands where the buy button was, clear of the
// car, and the price leaves the screen (its label keeps the price, as the
// garage's rules have it, until the garage is opened again).
TEST_F(ShellFeedbackTest, AfterAPurchaseTheSelectButtonTakesTheBuyButtonsPlaceAndThePriceGoes) {
  auto rect = [&](const std::string& path) {
    return *engine::screen_rect(h.object(path), h.engine().screen_width(), h.engine().screen_height());
  };
  // The comparisons are strict, so rectangles that only share an edge do not overlap: with a from
  // 0 to 10 and b starting at 10, b.x < a.x + a.w is 10 < 10, which is false.
  auto overlap = [](const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  struct Car {
    int k;
    const char* group;
  };
  // The groups are written out because the third is spelled "car3" in the scene, so its path
  // cannot be built from the number like the others.
  for (const Car c : {Car{1, "/Canvas/Car1"}, Car{2, "/Canvas/Car2"}, Car{3, "/Canvas/car3"}}) {
    SCOPED_TRACE(c.group);
    // Enough for the dearest car, and set again in each pass because the purchase before has spent
    // some of it.
    h.set_store("TotalCash", 60000);
    open("Garage");
    const std::string k = std::to_string(c.k);
    ASSERT_EQ(h.cmd("call /GarageUI:GarageUI.Car" + k + "Active"), "ok");
    // Taken before the purchase, while the buy button is still shown, and kept as a copy to
    // compare with the select button later.
    const engine::ScreenRect buy = rect("/Canvas/Buy" + k);
    EXPECT_FALSE(overlap(rect(std::string(c.group) + "/Name"), rect(std::string(c.group) + "/Model")))
        << "the name stands over the car";
    h.press("/Canvas/Buy" + k);
    h.frames(1);
    const std::string select = std::string(c.group) + "/SelectCar" + k;
    ASSERT_TRUE(h.active(select));
    const engine::ScreenRect s = rect(select);
    EXPECT_NEAR(s.center().x, buy.center().x, 0.5f);
    EXPECT_NEAR(s.center().y, buy.center().y, 0.5f);
    EXPECT_FALSE(overlap(s, rect(std::string(c.group) + "/Model"))) << "not over the car";
    EXPECT_FALSE(h.active("/Canvas/Price" + k));
    EXPECT_EQ(h.text("/Canvas/Price" + k), std::to_string(GarageUI::kPrices[c.k - 1]));
    // The store outlives the scene, so the car is put back on sale and the next pass starts
    // without an owned one.
    h.set_store("Car" + k + "Bought", 0);
  }
}

TEST_F(ShellFeedbackTest, TheFirstResultScreenShowsNoPayWithoutAMission) {
  open("GameComplete");
  EXPECT_FALSE(h.active("/Canvas/Reward"));
}

TEST_F(ShellFeedbackTest, RetryStartsTheSameMissionAgainAndTheScreenNoLongerMovesOn) {
  // The stored index counts from 0, so 1 is mission 2, the one expected to be active after the
  // retry.
  h.set_store("Levelnumber", 1);
  open("GameOver");
  h.run(4.0);
  const float clear = fader().opacity();
  h.press("/Canvas/Retry");
  h.run(0.3);
  EXPECT_GT(fader().opacity(), clear + 0.5f) << "fading out";
  // With the 0.3 s already run, the scene comes 1.5 s after the press, give or take two frames.
  EXPECT_NEAR(seconds_until_scene("Scene1", 3.0), 1.2, 2 * kFrame);
  h.frames(2);
  EXPECT_TRUE(h.active("/Missions/Mission2")) << "the same mission";
  // The time goes on well past the retry, so that a move to the second result screen left pending
  // by the game-over screen would show itself here.
  h.run(4.0);
  EXPECT_EQ(h.scene().name(), "Scene1") << "the second result screen never came";
  // In the menu loop's test this key reads 1 once GameComplete2 has come up, so 0 is a second sign
  // that no such screen was passed through.
  EXPECT_EQ(h.store("ovraAd"), 0);
}

// Every screen holds the sources of what it sounds like: the menus' music,
// the city's hum and the hero's steps and knocks, placed where he is.
TEST_F(ShellFeedbackTest, EveryScreenHasTheSoundsItMakes) {
  struct Source {
    const char* scene;
    const char* path;
    const char* clip;
    bool playing;  // from the start
    bool spatial;
  };
  const Source sources[] = {
      {"Splash", "/Music", "menu_theme", true, false},
      {"MainMenu", "/Music", "menu_theme", true, false},
      {"LevelSelection", "/Music", "menu_theme", true, false},
      {"Garage", "/Music", "menu_theme", true, false},
      {"GameComplete", "/Music", "menu_theme", true, false},
      {"GameComplete2", "/Music", "menu_theme", true, false},
      {"GameOver", "/Music", "menu_theme", true, false},
      {"Scene1", "/City/Ambience", "ambience", true, false},
      {"Scene1", "/3rdPersonController/Feet", "footstep", false, true},
      {"Scene1", "/3rdPersonController/Thud", "impact", false, true},
  };
  // The scene is loaded anew for each row, even when the row before used the same one, so playing
  // is read one frame after a fresh start.
  for (const Source& s : sources) {
    SCOPED_TRACE(std::string(s.scene) + s.path);
    open(s.scene);
    const auto& a = h.component<engine::AudioSource>(s.path);
    EXPECT_EQ(a.clip, s.clip);
    EXPECT_EQ(a.playing(), s.playing);
    EXPECT_EQ(a.spatial, s.spatial);
    // The playing column serves twice: a source that starts by itself must loop, while the steps
    // and knocks wait silent and sound once per play.
    EXPECT_EQ(a.loop, s.playing) << "what plays by itself plays on";
  }
}

}  // namespace
}  // namespace test
