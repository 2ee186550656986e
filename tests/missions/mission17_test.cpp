// Mission 17 on the real mission scene: the phone rings until the player
// answers, the informer's two call lines lead to the free roam, and his
// meeting behind the Dubai mall pays and unlocks mission 18.
#include "tests/missions/scenario.h"

#include <gtest/gtest.h>

namespace test {
namespace {

const std::string kTree = "/Missions/Mission17";
const std::string kCaller = kTree + "/Call/Sheikh";
const std::string kCallButton = kTree + "/Call/Canvas/CallButton";
const std::string kRing = kTree + "/Call/Canvas/ring";
const std::string kMeeting = kTree + "/Mall/MeetingPoint";

class Mission17Test : public testing::Test, public Scenario {};

TEST_F(Mission17Test, ThePhoneRingsUntilAnsweredThenTheInformerCallsSheikhToTheMall) {
  h.set_store("TotalCash", 40);
  open_mission(17);

  // The phone rings, for as long as the player likes.
  h.run(60);
  EXPECT_EQ(subtitle(), "Pick Up the phone");
  EXPECT_TRUE(flag(kCaller, "talk"));
  EXPECT_FALSE(flag(kCaller, "call"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active(kRing));
  EXPECT_TRUE(h.active(kCallButton));
  EXPECT_FALSE(h.active(kTree + "/Call/Sheikh/mobile"));
  EXPECT_FALSE(lock_usable());
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));

  // The call.
  h.press(kCallButton);
  h.frames(1);
  const double t0 = now();
  EXPECT_TRUE(flag(kCaller, "call"));
  EXPECT_TRUE(h.active(kTree + "/Call/Sheikh/mobile"));
  EXPECT_FALSE(h.active(kCallButton));
  EXPECT_FALSE(h.active(kRing));
  EXPECT_NE(h.cmd("press " + kCallButton), "ok") << "a hidden button cannot be pressed again";
  expect_lines(t0, {{0.1, "Informer : Sadden to hear about the attack on your friend...... "},
                    {4.9, "Informer : Sadden to hear about the attack on your friend...... "},
                    {5.1, " Informer : Come meet me at the back side of dubai mall i have something what you want...."},
                    {10.9, " Informer : Come meet me at the back side of dubai mall i have something what you want...."},
                    {11.3, ""}});

  // 11.1 s: the caller is gone and the hero walks on.
  EXPECT_FALSE(h.exists(kCaller));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active(kTree + "/Mall/Blip1"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(hud_shown());
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = 40");
  EXPECT_FALSE(lock_usable());

  // The meeting.
  const double t1 = touch(kMeeting, [&] { return is_trigger(kMeeting); });
  EXPECT_FALSE(h.exists(kTree + "/Mall/Blip1"));
  run_to(t1, 3.1);
  EXPECT_TRUE(h.active(kTree + "/Mall/CameraAnimation"));
  EXPECT_TRUE(flag(kTree + "/Mall/CameraAnimation/Sheikh2", "talk"));
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_TRUE(h.active(kTree + "/Mall/Fade"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(enabled("/HUD/Subtitle:Text"));
  expect_lines(t1, {{3.1, "Sheikh : what ever you got tell me hurry up"},
                    {8.1, "Informer : Calm down sheikh...... i know who killed your friend..."},
                    {13.1, "Sheikh : Who's that bastard??? "},
                    {18.1, "Informer : Alen, Lord mendez's right hand"},
                    {23.1, "Sheikh : What the f***.... how did he got so many guts to do so.... "},
                    {28.1, "Informer : I dont know sheikh but you should be careful....... Something's fishy around "
                           "here..."},
                    {33.1, "Sheikh : Yeah right !!!! looks like someone's trying to play....... "},
                    {38.1, "Informer : Alright then.......Lets Play.... "},
                    {45.9, "Informer : Alright then.......Lets Play.... "}});
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 40);

  run_to(t1, 46.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 3040);
  EXPECT_EQ(h.store("lev18"), 18);
  EXPECT_FALSE(h.log_contains("in Level17"));
}

// Two bodies tagged "Player" (the hero and, say, the car he came in) at the
// meeting point in one physics step make one meeting, which pays once; back
// on the point during the cut-scene, nothing starts again.
TEST_F(Mission17Test, OnlyABodyTaggedPlayerMeetsTheInformerAndOnlyOnce) {
  h.set_store("TotalCash", 40);
  open_mission(17);
  h.press(kCallButton);
  h.run(11.5);
  drop_crate(kMeeting);
  h.run(3);
  EXPECT_FALSE(is_trigger(kMeeting));
  EXPECT_TRUE(h.exists(kTree + "/Mall/Blip1"));
  EXPECT_TRUE(h.active("/3rdPersonController"));

  drop_crate(kMeeting, "Player", 0.2f);
  const double t1 = touch(kMeeting, [&] { return is_trigger(kMeeting); });
  run_to(t1, 11);
  h.object("/3rdPersonController").set_active(true);
  put_on(kMeeting);
  // A second arrival now would say the first line again at 14 s.
  expect_lines(t1, {{14.5, "Sheikh : Who's that bastard??? "}});
  run_to(t1, 46.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 3040);
}

}  // namespace
}  // namespace test
