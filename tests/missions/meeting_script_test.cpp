// The meeting missions 5, 6, 7, 8 and 11 on the real mission scene, each
// played once from its briefing to "GameComplete": the opening, the drive's
// controls and blip, the arrival, the cut-scene's lines and Sheikh's flags at
// their times, the fade-out, the reward and the unlock.
#include "shell/fader.h"
#include "tests/missions/mission_fixture.h"

#include <string>
#include <vector>

namespace test {
namespace {

// A line of the cut-scene: seconds from the contact, the subtitle, and the
// flags Sheikh's animator holds from then on.
struct Said {
  double at;
  const char* text;
  const char* flags;
};

// Cars that a mission shows for the drive only, or for the cut-scene only.
enum class Extra { None, Drive, CutScene };

struct MeetingCase {
  int mission;
  std::string place;  // the meeting's group: MeetingPoint, Blip1, CameraAnimation/Sheikh
  std::string cut_scene_fader;
  const char* briefing;
  std::vector<Said> lines;
  double fade_out;  // light2, from the contact
  int cash_before;
  int charge;  // taken at the contact
  int reward;
  Extra extra;
  std::vector<std::string> cars;
};

std::ostream& operator<<(std::ostream& os, const MeetingCase& c) { return os << "mission " << c.mission; }

const MeetingCase kMeetings[] = {
    {5, "/Missions/Mission5", "/Missions/Mission5/Fade",
     "Dealer : Where are you Sheikh??? Come and meet me at Eastern park, Dubai mall..... Hurry up boy its urgent",
     {{3, "Sheikh : What Happaned Man.... Whats the problem???", "talk"},
      {8, "Dealer : I have a new task for you....", "talk"},
      {13, "Sheikh : Now What??? ", "talk"},
      {18, "Dealer : I think you have enough money to buy a gun....", "talk"},
      {23, "Sheikh : What hell are you talking about ???? No Way..", "talk"},
      {28, "Dealer : you heard it boy...", "talk"}},
     33, 100, 0, 1500, Extra::None, {}},
    // The rifle is paid on arrival whatever the balance: 2000 becomes -3000, and completion pays nothing.
    {6, "/Missions/Mission6", "/Missions/Mission6/Fade",
     "Go to 22 Industrial Area, Downtown....... A weapon dealer is waiting for you there......",
     {{3, "Sheikh : so you'r the gun dealer???", "talk"},
      {8, "Gun Dealer : Yeah!!!", "talk"},
      {13, "Sheikh : What you have for me ", "talk"},
      {18, "Gun Dealer : This M14 22 Caliber Rifle", "talk"},
      {23, "Sheikh : How much for this shit???", "talk"},
      {28, "Dealer : Only 3 grands", "talk"}},
     33, 2000, 5000, 0, Extra::None, {}},
    {7, "/Missions/Mission7", "/Missions/Mission7/Fade", "deliver the gun to Lord Mendez at dubai royal residence",
     {{3, "Sheikh : Morning Lord Mendez", "talk"},
      {8, "Lord Mendez : Brought my package???", "talk"},
      {13, "Sheikh : Yeah !!!", "d2 talk"},
      {16.5, "Lord Mendez : Great!!!! Im impressed boy.......See you around  i have something for you....", "talk"},
      {21.5, "Sheikh : Any time Sir....", "d2 talk"},
      {25, "Lord Mendez : Ya-ALLAH Habibi ", "talk"}},
     33, 0, 0, 5000, Extra::None, {}},
    {8, "/Missions/Mission8", "/Missions/Mission8/Fade", "Go and meet Lord Mendez at dubai royal residence",
     {{3, "Sheikh : hello Gentlemen", "talk"},
      {8, "Lord Mendez : i knew you will come...... Glad to see you boy", "talk"},
      {13, "Sheikh : what can i do for you???", "talk"},
      {16.5, "Lord Mendez : Get youself a ride first... You will need it ", "talk"},
      {21.5, "Sheikh : Alright Then i'll find one.........i'll see you later", "d4 talk"},
      {25, "Lord Mendez : Good !!! See you then..", "talk"}},
     33, 250, 0, 5000, Extra::CutScene,
     {"/Missions/Mission8/Cars/Coupe", "/Missions/Mission8/Cars/Suv", "/Missions/Mission8/Cars/Supercar"}},
    // A longer talk that closes itself: d10 schedules light2, after a 12 s pause following d7.
    {11, "/Missions/Mission11/Residence", "/Missions/Mission11/Fade",
     "Go and meet lord mendez at his residence he will assign you your next tasks",
     {{3, "Lord Mendez : you are in the headlines sheikh........", "talk"},
      {8, "Sheikh : What ?!!!! Really !!! ", "talk"},
      {11.5, "Lord Mendez : You Killed that Bastard.....", "talk"},
      {15, "Sheikh : Yeah !!! but there is a problem...", "d2 talk"},
      {20, "Lord Mendez : Now What??", "talk"},
      {23.5, "Sheikh : Mr jones ran away...", "talk"},
      {27, "Lord Mendez : O dont worry i'll take care of that... Now listen....", "talk"},
      {32, "Lord Mendez : A very close friend of mine is coming to dubai for a very important meeting.... he will be "
           "here for two days... ",
       "talk"},
      {44, "Lord Mendez : You have to take care of him.... make sure he reach the meeting place safely....", "talk"},
      {49, "Sheikh : Alright Lord !!! Consider it done....", "talk"},
      {54, "Lord Mendez : Excellent my boy...", "talk"}},
     59, 0, 0, 5000, Extra::Drive,
     {"/Missions/Mission11/Cars/Coupe", "/Missions/Mission11/Cars/Suv", "/Missions/Mission11/Cars/Supercar"}},
};

class MeetingScriptTest : public MissionTest, public testing::WithParamInterface<MeetingCase> {
 protected:
  void expect_free_play_controls(bool shown, const char* when) {
    EXPECT_EQ(h.active("/HUD/Controls/JumpButton"), shown) << when;
    EXPECT_EQ(h.active("/HUD/Controls/CrouchButton"), shown) << when;
    EXPECT_TRUE(h.active("/HUD/Controls/Joystick")) << when;  // image-toggled: it keeps running
    EXPECT_EQ(enabled("/HUD/Controls/Joystick:Image"), shown) << when;
    EXPECT_EQ(enabled("/HUD/Controls/LookArea:Image"), shown) << when;
    EXPECT_EQ(enabled("/HUD/CashText:Text"), shown) << when;
    EXPECT_EQ(h.active("/MapSystem"), shown) << when;
  }
  void expect_cars(bool shown, const char* when) {
    for (const std::string& car : GetParam().cars) EXPECT_EQ(h.active(car), shown) << car << " " << when;
  }
};

TEST_P(MeetingScriptTest, PlaysFromTheBriefingToGameComplete) {
  const MeetingCase& c = GetParam();
  const std::string goal = c.place + "/MeetingPoint";
  const std::string sheikh = c.place + "/CameraAnimation/Sheikh";
  const std::string lock = "/HUD/Controls/AimButton/Lock";
  h.set_store("TotalCash", c.cash_before);
  open_mission(c.mission);

  // The briefing over the black bar, the controls, map, car and blip hidden.
  EXPECT_FALSE(h.component<engine::Button>(lock).interactable);
  EXPECT_EQ(subtitle(), c.briefing);
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active(c.place + "/Blip1"));
  expect_free_play_controls(false, "at the briefing");
  expect_cars(false, "at the briefing");
  h.run(10.8);
  EXPECT_EQ(subtitle(), c.briefing);

  // 11 s: free play, the drive to the meeting point.
  h.run(0.4);
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active(c.place + "/Blip1"));
  expect_free_play_controls(true, "on the drive");
  expect_cars(c.extra == Extra::Drive, "on the drive");
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = " + std::to_string(c.cash_before));

  // The arrival: the point turns into a trigger, the blip goes, the screen turns black.
  const double t0 = touch(goal, [&] { return is_trigger(goal); });
  const int cash = c.cash_before - c.charge;
  EXPECT_EQ(h.store("TotalCash"), cash);
  h.frames(1);
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = " + std::to_string(cash));
  EXPECT_FALSE(h.exists(c.place + "/Blip1"));
  run_to(t0, 1.0);
  EXPECT_GT(h.component<fadeing>("/Fade").opacity(), 0.3f);
  // A second contact cannot happen: walk off the point and back on.
  h.object("/3rdPersonController").set_position(h.object(goal).position() + glm::vec3(0, 0.2f, -4));
  h.frames(3);
  h.object("/3rdPersonController").set_position(h.object(goal).position() + glm::vec3(0, 0.2f, 0));
  run_to(t0, 2.9);
  EXPECT_EQ(subtitle(), "");
  EXPECT_TRUE(h.active("/3rdPersonController"));

  // 3 s: the cut-scene behind the second fader.
  run_to(t0, 3.1);
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_TRUE(h.active(c.cut_scene_fader));
  EXPECT_LT(h.component<fadeing>(c.cut_scene_fader).opacity(), 1.0f);
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active(c.place + "/CameraAnimation"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(enabled("/HUD/Subtitle:Text"));
  expect_free_play_controls(false, "in the cut-scene");
  expect_cars(c.extra == Extra::CutScene, "in the cut-scene");

  // The lines on their times, each replacing the last, and Sheikh's flags.
  std::string before = c.lines.front().text;
  for (const Said& l : c.lines) {
    if (&l != &c.lines.front()) {
      run_to(t0, l.at - 0.15);
      EXPECT_EQ(subtitle(), before) << "before " << l.at << " s";
    }
    run_to(t0, l.at + 0.1);
    EXPECT_EQ(subtitle(), l.text) << "at " << l.at << " s";
    EXPECT_EQ(flags(sheikh), l.flags) << "at " << l.at << " s";
    before = l.text;
  }

  // The last line stays through the fade-out; the scene changes 3 s after it.
  run_to(t0, c.fade_out - 0.1);
  EXPECT_EQ(h.component<fadeing>(c.cut_scene_fader).opacity(), 0.0f);
  run_to(t0, c.fade_out + 0.6);
  EXPECT_GT(h.component<fadeing>(c.cut_scene_fader).opacity(), 0.3f);
  run_to(t0, c.fade_out + 2.9);
  EXPECT_EQ(subtitle(), before);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), cash);
  const std::string unlock = "lev" + std::to_string(c.mission + 1);
  EXPECT_EQ(h.store(unlock), 0);

  run_to(t0, c.fade_out + 3.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), cash + c.reward);
  EXPECT_EQ(h.store(unlock), c.mission + 1);
  EXPECT_FALSE(h.log_contains("MissingReference"));
}

INSTANTIATE_TEST_SUITE_P(Missions, MeetingScriptTest, testing::ValuesIn(kMeetings),
                         [](const testing::TestParamInfo<MeetingCase>& info) {
                           return "Mission" + std::to_string(info.param.mission);
                         });

using MeetingArrivalTest = MissionTest;

// Two bodies tagged "Player" (the hero and the car he sits in) reaching the
// point in one physics step: the arrival runs once, so the rifle is paid once.
TEST_F(MeetingArrivalTest, TwoPlayerBodiesInOneStepArriveOnce) {
  h.set_store("TotalCash", 7000);
  open_mission(6);
  h.run(11.2);
  const std::string goal = "/Missions/Mission6/MeetingPoint";
  const glm::vec3 at = h.object(goal).position();
  for (const float dx : {-0.6f, 0.6f}) {
    engine::Object& body = h.scene().create_object("Arrival");
    body.set_tag("Player");
    body.add("Rigidbody");
    body.add("BoxCollider");
    body.set_position(at + glm::vec3(dx, 1.0f, 0));
  }
  h.object("/3rdPersonController").set_position(at + glm::vec3(0, 0, -30));
  h.frames(2);
  ASSERT_TRUE(is_trigger(goal));
  EXPECT_EQ(h.store("TotalCash"), 2000);
  h.run(40);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 2000);
  EXPECT_EQ(h.store("lev7"), 7);
}

TEST_F(MeetingArrivalTest, ABodyNotTaggedPlayerLeavesTheMeetingWaiting) {
  open_mission(5);
  h.run(11.2);
  const std::string goal = "/Missions/Mission5/MeetingPoint";
  engine::Object& crate = h.scene().create_object("Crate");
  crate.add("Rigidbody");
  crate.add("BoxCollider");
  crate.set_position(h.object(goal).position() + glm::vec3(0, 2.5f, 0));
  h.run(3);
  EXPECT_FALSE(is_trigger(goal));
  EXPECT_TRUE(h.active("/Missions/Mission5/Blip1"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active("/Fade"));
}

// Leaving mission 6 after the arrival keeps the price paid and mission 7 locked.
TEST_F(MeetingArrivalTest, LeavingAfterTheArrivalKeepsTheChargeAndUnlocksNothing) {
  h.set_store("TotalCash", 6000);
  open_mission(6);
  h.run(11.2);
  const std::string goal = "/Missions/Mission6/MeetingPoint";
  touch(goal, [&] { return is_trigger(goal); });
  h.run(10);
  h.load("MainMenu");
  h.run(40);
  EXPECT_EQ(h.store("TotalCash"), 1000);
  EXPECT_EQ(h.store("lev7"), 0);
}

}  // namespace
}  // namespace test
