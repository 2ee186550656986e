// Missions 1 and 2 on the real mission scene: the hero walks (or is put)
// onto the goals, and the cut-scenes, lines, payouts and unlocks follow on
// their times.
#include "tests/missions/mission_fixture.h"

namespace test {
namespace {

using MeetingTest = MissionTest;

// Times count from t0, the contact with the meeting point. The end is bracketed: at 26.9 s the
// scene is still Scene1 and nothing is paid, at 27.1 s GameComplete is loaded with 1000 in the
// store.
TEST_F(MeetingTest, MissionOnePlaysFromTheContactToGameComplete) {
  open_mission(1);
  EXPECT_FALSE(h.component<engine::Button>("/HUD/Controls/AimButton/Lock").interactable);
  const std::string goal = "/Missions/Mission1/MeetingPoint";
  // In missions 1 and 2 the point's collider is switched off by the contact, so that is the sign
  // touch waits for; a goal that turns into a trigger needs is_trigger instead.
  const double t0 = touch(goal, [&] { return !h.value("enabled " + goal + ":BoxCollider").get<bool>(); });
  EXPECT_FALSE(h.exists("/Missions/Mission1/Blip"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.value("enabled /HUD/CashText:Text").get<bool>());

  run_to(t0, 3.1);
  EXPECT_TRUE(h.active("/Missions/Mission1/Player"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active("/Missions/Mission1/CAmera"));
  EXPECT_TRUE(h.active("/Missions/Mission1/Fade"));

  // Each line is sampled 0.1 s after it is due. The last entry repeats the text of 23.1 s at 26.9
  // s to show that it stays up until the scene changes, and it leaves the clock there for the
  // checks after the loop.
  const Line lines[] = {{9.1, "Dealer : Hey Sheikh!! Looks like you are new in the town"},
                        {13.1, "Sheikh : Yeah"},
                        {15.1, "Dealer : Wanna Earn Some Money????"},
                        {17.1, "Sheikh : Yeah!!! I think So"},
                        {19.1, "Dealer : Dare to do something???"},
                        {21.1, "Sheikh : Yeah Sure"},
                        {23.1, "Dealer : Alright then !!! Listen Carefully"},
                        {26.9, "Dealer : Alright then !!! Listen Carefully"}};
  for (const Line& l : lines) {
    run_to(t0, l.at);
    EXPECT_EQ(subtitle(), l.text) << "at " << l.at;
  }
  // The script's field holds the line without its speaker, while the subtitle shows it with
  // "Dealer : " in front.
  EXPECT_EQ(h.value("get /Missions/Mission1/MeetingPoint:Level1.human"), "Alright then !!! Listen Carefully");
  EXPECT_EQ(h.value("get /Missions/Mission1/Player:Animator.flags"), nlohmann::json::parse(R"(["talk"])"));
  EXPECT_EQ(h.value("get /Missions/Mission1/Client:Animation.clip"), "Idle_speak2");
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 0);

  run_to(t0, 27.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 1000);
  EXPECT_EQ(h.store("MoneyPref"), 1000);
  // An unlock is stored as the mission's own number, so lev2 becomes 2; a locked mission reads 0.
  EXPECT_EQ(h.store("lev2"), 2);
}

// Three contacts each start a clock of their own: t0 at the dealer, tp at the package, td at the
// drop point. A time is only meaningful against the contact that scheduled it.
TEST_F(MeetingTest, MissionTwoSendsTheHeroForThePackageAndPaysAtTheDropPoint) {
  // A balance other than 0 shows that the reward is added and does not replace it: 500 + 2000
  // gives the 2500 expected at the end.
  h.set_store("TotalCash", 500);
  open_mission(2);
  const std::string goal = "/Missions/Mission2/Meeting/MeetingPoint";
  const double t0 = touch(goal, [&] { return !h.value("enabled " + goal + ":BoxCollider").get<bool>(); });
  EXPECT_FALSE(h.active("/Missions/Mission2/parcel"));

  run_to(t0, 29.1);
  EXPECT_EQ(subtitle(), "Dealer : Alright then! Good luck");
  run_to(t0, 31.9);
  EXPECT_EQ(subtitle(), "Dealer : Alright then! Good luck");
  EXPECT_FALSE(h.active("/MapSystem"));
  run_to(t0, 32.1);
  EXPECT_EQ(subtitle(), "");
  EXPECT_TRUE(h.active("/Missions/Mission2/parcel"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.value("enabled /HUD/CashText:Text").get<bool>());
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = 500");

  // The package.
  const std::string parcel = "/Missions/Mission2/parcel";
  // The package answers with a subtitle, so the line itself marks the contact. Its collider turns
  // into a trigger at once, but the object lives on until 3 s after tp.
  const double tp = touch(parcel, [&] { return subtitle() == "Sheikh : Got the package"; });
  EXPECT_TRUE(h.value("get " + parcel + ":BoxCollider.isTrigger").get<bool>());
  EXPECT_TRUE(h.active("/Missions/Mission2/Blip3"));
  run_to(tp, 2.9);
  EXPECT_TRUE(h.exists(parcel));
  run_to(tp, 3.1);
  EXPECT_FALSE(h.exists(parcel));
  EXPECT_EQ(subtitle(), "");

  // The drop point: the first line is cleared and replaced in one frame.
  const std::string drop = "/Missions/Mission2/Park/DropPoint";
  const double td = touch(drop, [&] { return subtitle() == "Sheikh : Where's Mr.Jones?"; });
  EXPECT_FALSE(h.active("/3rdPersonController"));
  // Stepping one frame at a time is what makes this check work: a subtitle left empty for a single
  // frame would slip past a plain run_to. The loop ends at 4.5 s, after the second line has
  // replaced the first.
  while (h.engine().scene_time() < td + 4.5) {
    h.frames(1);
    EXPECT_NE(subtitle(), "") << "empty subtitle at " << h.engine().scene_time() - td;
  }
  EXPECT_EQ(subtitle(), "Mr Jones : So you are the new boy Jeorge was talking about");
  run_to(td, 16.1);
  // The handover is a swap of two objects, Sheikh's bag hidden and the other one shown, so both
  // sides are checked.
  EXPECT_FALSE(h.active("/Missions/Mission2/Park/CameraAnimation/Sheikh/Bag"));
  EXPECT_TRUE(h.active("/Missions/Mission2/Park/MrJones/bag2"));
  run_to(td, 24.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  run_to(td, 25.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 2500);
  EXPECT_EQ(h.store("lev3"), 3);
}

TEST_F(MeetingTest, OnlyABodyTaggedPlayerStartsTheMeeting) {
  open_mission(1);
  const std::string goal = "/Missions/Mission1/MeetingPoint";
  // A crate dropped onto the meeting point.
  engine::Object& crate = h.scene().create_object("Crate");
  crate.add("Rigidbody");
  h.cmd("set /Crate:Rigidbody.mass 5");
  auto& box = crate.add("BoxCollider");
  (void)box;
  // The crate has no tag and starts 2 units above the point; the 2 s run gives it time to come
  // down.
  crate.set_position(h.object(goal).position() + glm::vec3(0, 2, 0));
  h.run(2);
  EXPECT_TRUE(h.value("enabled " + goal + ":BoxCollider").get<bool>());
  EXPECT_TRUE(h.exists("/Missions/Mission1/Blip"));
  EXPECT_TRUE(h.active("/MapSystem"));
}

TEST_F(MeetingTest, ASecondContactCannotHappen) {
  open_mission(1);
  const std::string goal = "/Missions/Mission1/MeetingPoint";
  touch(goal, [&] { return !h.value("enabled " + goal + ":BoxCollider").get<bool>(); });
  // The baseline is taken right after the contact, when its steps are already queued. A second
  // arrival would queue more and leave the count above pending - 2.
  const std::size_t pending = h.engine().pending_steps();
  h.run(3.5);  // the actor swap has shown the double; walk the hero back in as if nothing happened
  // The cut-scene has deactivated the hero by now, so he must be switched on again before he can
  // touch anything.
  h.object("/3rdPersonController").set_active(true);
  h.object("/3rdPersonController").set_position(h.object(goal).position() + glm::vec3(0, 0.2f, 0));
  h.run(1);
  EXPECT_EQ(h.engine().pending_steps(), pending - 2);  // Light and activelight ran; nothing new came
  EXPECT_FALSE(h.log_contains("MissingReference"));    // the blip is not destroyed twice
}

TEST_F(MeetingTest, LeavingTheSceneDropsThePendingStepsAndWritesNothing) {
  open_mission(1);
  const std::string goal = "/Missions/Mission1/MeetingPoint";
  touch(goal, [&] { return !h.value("enabled " + goal + ":BoxCollider").get<bool>(); });
  // The scene is left 5 s after the contact, well before the payment at 27 s. The 30 s in the menu
  // carry the clock past that moment, so a step that survived the load would show in the store.
  h.run(5);
  h.load("MainMenu");
  h.run(30);
  EXPECT_EQ(h.scene().name(), "MainMenu");
  EXPECT_EQ(h.store("TotalCash"), 0);
  EXPECT_EQ(h.store("lev2"), 0);
}

}  // namespace
}  // namespace test
