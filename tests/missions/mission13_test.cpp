// Mission 13 on the real mission scene: the briefing, the car the garage
// chose, Lord Mendez's cut-scene at the residence, the way to the informer
// and his meeting, which pays and unlocks mission 14.
#include "tests/missions/scenario.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace test {
namespace {

// The paths below are built from this root; kResidence and kMeeting are the two contact points,
// not the groups that hold them.
const std::string kTree = "/Missions/Mission13";
const std::string kResidence = kTree + "/Residence/Arrival";
const std::string kMeeting = kTree + "/Industrial/MeetingPoint";
// The order matters: the index is compared with CarCase::shown, and CarValue 0, 1 and 2 select
// these entries in turn.
const char* const kCars[] = {"/PlayerCar/Car1", "/PlayerCar/Car2", "/PlayerCar/Car3"};

struct CarCase {
  std::optional<int> car_value;  // none: never written
  int shown;                     // the garage car shown for the drive, -1 for none
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of CarCase.
void PrintTo(const CarCase& c, std::ostream* os) {
  *os << "CarValue " << (c.car_value ? std::to_string(*c.car_value) : "absent");
}

class Mission13Test : public testing::TestWithParam<CarCase>, public Scenario {
 protected:
  // Each car is expected only while its holder is shown, so with holder false all three must be
  // inactive whatever shown says. A shown of -1 matches no index, which stands for no car at all.
  void expect_cars(bool holder, int shown, const char* when) {
    EXPECT_EQ(h.active("/PlayerCar"), holder) << when;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(h.active(kCars[k]), holder && k == shown) << kCars[k] << " " << when;
  }
};

// Three clocks run through this test: scene time from 0 for the briefing, t0 from the contact at
// the residence, and t1 from the contact with the informer. The checks between two run_to calls
// all read the same moment, so adding a wait among them changes what they test.
TEST_P(Mission13Test, PlaysFromTheBriefingThroughBothCutScenesToGameComplete) {
  // The store is filled before the mission opens, so the chosen car and the balance are already
  // there when the scene starts.
  if (GetParam().car_value) h.set_store("CarValue", *GetParam().car_value);
  h.set_store("TotalCash", 250);
  open_mission(13);

  // The briefing.
  EXPECT_EQ(subtitle(), "Go and meet lord mendez at his residence (He is quite angry)");
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_FALSE(lock_usable());
  expect_cars(false, -1, "in the briefing");
  // 10.9 s and 11.1 s bracket the end of the briefing at 11 s: the blip is still hidden here and
  // shown at the next stop.
  run_to(0, 10.9);
  EXPECT_FALSE(h.active(kTree + "/Residence/Blip1"));

  // 11 s: the drive, with the chosen car.
  run_to(0, 11.1);
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(hud_shown());
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = 250");
  EXPECT_TRUE(h.active(kTree + "/Residence/Blip1"));
  expect_cars(true, GetParam().shown, "on the drive");

  // The residence.
  const double t0 = touch(kResidence, [&] { return is_trigger(kResidence); });
  // The blip is gone from the scene, not merely hidden, hence exists and not active. A later test
  // uses the same check to tell that the residence was never reached.
  EXPECT_FALSE(h.exists(kTree + "/Residence/Blip1"));
  run_to(t0, 3.1);
  // Faders are handed over along the mission: the scene's own /Fade until 3 s, the residence's
  // during the cut-scene, and the one directly under kTree from 40 s.
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_TRUE(h.active(kTree + "/Residence/Fade"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  expect_cars(false, -1, "in the cut-scene");
  EXPECT_TRUE(h.active(kTree + "/Residence/CameraAnimation"));
  EXPECT_TRUE(flag(kTree + "/Residence/CameraAnimation/Sheikh", "talk"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  // The line of 33.1 s is listed again at 39.9 s to show that it holds until the switch at 40 s.
  // The last entry leaves the clock at 40.1 s, which the checks after this call depend on.
  expect_lines(t0, {{3.1, "Lord Mendez : Do you have any idea what you have done??"},
                    {8.1, "Sheikh : Try to understand lord thats not my mistake"},
                    {13.1, "Sheikh : Someone's after us!!!"},
                    {18.1, "Lord Mendez : Who the fuck is he????"},
                    {23.1, "Sheikh : I'll figure that out.... Dont worry"},
                    {28.1, "Lord Mendez : who ever is after this i want him dead.... you hear that??"},
                    {33.1, "Sheikh : Loud and clear lord"},
                    {39.9, "Sheikh : Loud and clear lord"},
                    {40.1, "Lord Mendez will send you a new car....it will be available for you in your next mission"}});
  // 40 s: the hero again, on foot.
  EXPECT_FALSE(h.active(kTree + "/Residence/Fade"));
  EXPECT_TRUE(h.active(kTree + "/Fade"));
  EXPECT_FALSE(h.active(kTree + "/Residence/CameraAnimation"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  // The same pattern closes the walk-on part: the informer's address still stands at 51.9 s and is
  // cleared by 52.1 s, where the free-roam checks are made.
  expect_lines(t0, {{45.1, "Lord Mendez's Informer is waiting for you at 22 industrial area downtown...Meet him and "
                           "get information about the attackers.."},
                    {51.9, "Lord Mendez's Informer is waiting for you at 22 industrial area downtown...Meet him and "
                           "get information about the attackers.."},
                    {52.1, ""}});
  // 52 s: free roam to the informer, the subtitle off, the cars still away.
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  // The text component itself is off here, not just empty, so the informer's meeting has to enable
  // it again or his lines would stay invisible.
  EXPECT_FALSE(enabled("/HUD/Subtitle:Text"));
  EXPECT_TRUE(h.active(kTree + "/Industrial/blip2"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(hud_shown());
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));
  expect_cars(false, -1, "after the residence");
  EXPECT_FALSE(lock_usable());

  // Walking through the residence again starts nothing.
  put_on(kResidence);
  // The first contact needed 3 s to bring up its cut-scene, so 4 s is long enough for a repeated
  // one to show.
  h.run(4);
  EXPECT_FALSE(h.active(kTree + "/Residence/CameraAnimation"));
  EXPECT_TRUE(h.active("/3rdPersonController"));

  // The informer.
  const double t1 = touch(kMeeting, [&] { return subtitle() == "Informer : i have what you are looking for..."; });
  // Unlike the residence, this meeting has no 3 s lead-in: the camera scene, the fader and the
  // hidden hero are all checked at the contact itself, with no time run in between.
  EXPECT_FALSE(h.active("/HUD/PauseButton"));
  EXPECT_TRUE(h.active(kTree + "/Industrial/Fade"));
  EXPECT_TRUE(h.active(kTree + "/Industrial/Scene2"));
  EXPECT_TRUE(flag(kTree + "/Industrial/Scene2/sheikh", "talk"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/HUD/Controls"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(enabled("/HUD/Subtitle:Text"));
  expect_lines(t1, {{5.1, "sheikh : who are they???"},
                    {10.1, "Informer : Don bravo sent those men.... they knew you were taking lord mendez's friend to "
                           "the meeting"},
                    {15.1, "sheikh : Now who is don bravo"},
                    {20.1, "Informer : he is a local gangster that operates all the illegal drug dealing mafia "
                           "buisness.... He's a powerful man indeed"},
                    {25.1, "Informer : he has lots of friends in politics"},
                    {30.1, "sheikh : Alright !!! time for some action...."},
                    {37.9, "sheikh : Alright !!! time for some action...."}});
  EXPECT_EQ(h.scene().name(), "Scene1");
  // Nothing is written while the last line stands, 0.1 s before the end. The reward of 3000 then
  // turns 250 into 3250, together with the unlock.
  EXPECT_EQ(h.store("TotalCash"), 250);
  EXPECT_EQ(h.store("lev14"), 0);

  run_to(t1, 38.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 3250);
  EXPECT_EQ(h.store("lev14"), 14);
  // The whole run is covered, including the second walk through the residence: neither text may
  // have reached the log.
  EXPECT_FALSE(h.log_contains("in Level13"));
  EXPECT_FALSE(h.log_contains("in droplvl13"));
}

// The name generator dereferences car_value, so a case without a value must not be added here; the
// absent one is covered by the test that follows.
INSTANTIATE_TEST_SUITE_P(CarValues, Mission13Test, testing::Values(CarCase{0, 0}, CarCase{1, 1}, CarCase{2, 2}),
                         [](const testing::TestParamInfo<CarCase>& info) { return std::to_string(*info.param.car_value); });

// The drive's car for the values the garage never writes: absent is the
// coupe, as 0; any other value shows none of the three.
TEST(Mission13Cars, AnAbsentCarValueShowsTheCoupeAndAnyOtherNone) {
  const CarCase cases[] = {{std::nullopt, 0}, {3, -1}, {-1, -1}};
  for (const CarCase& c : cases) {
    // A Scenario is built for each case inside the loop, so each one opens the mission on its own
    // harness. For the absent case CarValue is not written at all, which is different from writing
    // 0.
    Scenario s;
    if (c.car_value) s.h.set_store("CarValue", *c.car_value);
    s.open_mission(13);
    s.run_to(0, 11.1);
    // The holder is shown even when none of its cars is: with CarValue 3, shown is -1, k ==
    // c.shown fails for 0, 1 and 2, and /PlayerCar is still active.
    EXPECT_TRUE(s.h.active("/PlayerCar"));
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(s.h.active(kCars[k]), k == c.shown) << kCars[k] << " for CarValue " << c.car_value.value_or(-99);
  }
}

class Mission13Goals : public testing::Test, public Scenario {};

TEST_F(Mission13Goals, OnlyABodyTaggedPlayerReachesTheResidenceOrTheInformer) {
  open_mission(13);
  // The run goes past the 11 s step, so the blip and the free-play state are in place before the
  // crates fall.
  h.run(11.5);
  drop_crate(kResidence);
  drop_crate(kMeeting);
  h.run(3);
  EXPECT_FALSE(is_trigger(kResidence));
  EXPECT_TRUE(h.exists(kTree + "/Residence/Blip1"));
  EXPECT_FALSE(h.active(kTree + "/Industrial/Scene2"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  // An empty subtitle rules out both meetings at once, since the informer's first line would
  // appear at his contact.
  EXPECT_EQ(subtitle(), "");
}

// The informer does not ask whether Lord Mendez has been seen. Two bodies
// tagged "Player" reaching him in one physics step still make one meeting:
// the mission pays once.
TEST_F(Mission13Goals, TheInformerAloneCompletesTheMissionOnceForTwoPlayerBodies) {
  // With 100 at the start, one payment gives 3100 and a second would give 6100, so the final
  // balance tells the two apart.
  h.set_store("TotalCash", 100);
  open_mission(13);
  h.run(11.5);
  // The tagged crate is placed just before the hero is brought to the same point, so that both
  // bodies are there for the contact.
  drop_crate(kMeeting, "Player", 0.2f);
  const double t1 = touch(kMeeting, [&] { return h.active(kTree + "/Industrial/Scene2"); });
  // The residence's blip still exists, which proves that its contact has not happened and that the
  // informer works without it.
  EXPECT_TRUE(h.exists(kTree + "/Residence/Blip1"));
  run_to(t1, 10.1);
  EXPECT_EQ(subtitle(), "Informer : Don bravo sent those men.... they knew you were taking lord mendez's friend to "
                        "the meeting");
  run_to(t1, 38.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 3100);
  EXPECT_EQ(h.store("lev14"), 14);
}

// Driven to the residence, the hero leaves his car during the fade; the
// cut-scene hides the car, and at 40 s he stands beside where it was, on
// foot, with his controls and no driving controls.
TEST_F(Mission13Goals, DrivenToTheResidenceTheHeroWalksOnAfterTheCutScene) {
  open_mission(13);
  h.run(11.5);
  engine::Object& car = h.object("/PlayerCar/Car1");
  engine::Object& hero = h.object("/3rdPersonController");
  // The hero is set 4 units behind the car and turned the same way, within reach of it when the
  // key is pressed.
  hero.set_position(car.position() - car.forward() * 4.0f + glm::vec3(0, 0.05f, 0));
  hero.set_rotation(car.rotation());
  h.frames(2);
  h.cmd("key tap f");
  h.frames(2);
  // Sitting in the car means being its child. Everything after this relies on it, because moving
  // the car is what takes the hero along.
  ASSERT_EQ(hero.parent(), &car) << "the hero did not get into his car";

  car.set_position(h.object(kResidence).position() + glm::vec3(0, 0.1f, -3.0f));
  // This clock starts when the car is set down, slightly before the contact, unlike the t0 that
  // touch returns. The stop at 40.5 s leaves room for that gap and still comes before the next
  // line at 45 s.
  const double t0 = now();
  ASSERT_TRUE(h.run_until([&] { return is_trigger(kResidence); }, 3.0));
  run_to(t0, 2.5);
  // He must be out before the cut-scene hides /PlayerCar at 3 s: as a child of the car he would be
  // hidden with it and could not come back on foot.
  EXPECT_EQ(hero.parent(), nullptr);
  EXPECT_FALSE(h.active("/CarCamera"));
  run_to(t0, 40.5);
  EXPECT_EQ(subtitle(), "Lord Mendez will send you a new car....it will be available for you in your next mission");
  EXPECT_TRUE(hero.active());
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(h.active("/CarCamera"));
  EXPECT_LT(glm::length(hero.position() - h.object(kResidence).position()), 8.0f);
}

}  // namespace
}  // namespace test
