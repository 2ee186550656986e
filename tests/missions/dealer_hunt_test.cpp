// Mission 10 on the real mission scene: the meeting with Lord Mendez and its
// lines, the return of control, the dealer who runs and the countdown his
// first wound starts, his death and the closing shot with the payout; the
// countdown running out; bullets that come too late or from the wrong side.
#include "tests/missions/mission_play.h"

#include "combat/runner.h"
#include "engine/animation.h"
#include "engine/physics/physics.h"
#include "missions/mission10.h"
#include "shell/results.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace test {
namespace {

constexpr const char* kMeeting = "/Missions/Mission10/Meeting/MeetingPoint";
constexpr const char* kBlip = "/Missions/Mission10/Meeting/Blip1";
constexpr const char* kDealer = "/Missions/Mission10/Scene2/Dealer";
constexpr const char* kDealerAI = "/Missions/Mission10/Scene2/Dealer/DealerAI";
constexpr const char* kJones = "/Missions/Mission10/Scene2/MrJones";
constexpr const char* kTimer = "/CountDownTimer";
constexpr const char* kFarewell = "Sheikh : Looks like someone is going to hell......Farewell Jeorge....";

class DealerHuntTest : public MissionPlay {
 protected:
  DealerRun10& dealer() { return h.component<DealerRun10>(kDealer); }
  std::string clip(const std::string& path) { return h.component<engine::Animation>(path).clip; }

  // Mission 10 up to the second part, its talk skipped: the step that ends it runs now.
  void open_second_part() {
    open_mission(10);
    h.run(11.1);
    cmd(std::string("call ") + kMeeting + ":Level10.complete");
    h.frames(2);
    ASSERT_TRUE(h.active("/Missions/Mission10/Scene2"));
  }
  // A bullet of the hero's, sent as his gun sends it (40000 N once) from 3 m
  // in front of the dealer's chest. Returns once it has struck.
  void hit_dealer(const char* bullet = "bullet_player") {
    const int before = dealer().dealerhealth;
    engine::Object& man = h.object(kDealer);
    const glm::vec3 chest = man.position() + glm::vec3(0, 1.2f, 0);
    const glm::vec3 from = chest + man.forward() * 3.0f;
    const glm::vec3 way = glm::normalize(chest - from);
    const float yaw = glm::degrees(std::atan2(way.x, way.z));
    engine::Object& b = h.scene().instantiate(engine::Template(bullet), from, engine::quat_from_euler({0, yaw, 0}));
    b.get<engine::Rigidbody>()->add_force(40000.0f * way);
    if (std::string(bullet) == "bullet_player")
      EXPECT_TRUE(h.run_until([&] { return dealer().dealerhealth < before; }, 1.0)) << "the bullet missed";
    else
      h.run(0.5);
  }
  int blood() {
    int n = 0;
    for (const auto& o : h.scene().roots())
      if (o->name() == "Blood" && !o->destroyed()) ++n;
    return n;
  }
};

struct Line {
  double at;
  const char* text;
};

TEST_F(DealerHuntTest, FromTheMeetingThroughTheHuntToGameComplete) {
  h.set_store("TotalCash", 300);
  open_mission(10);
  h.frames(1);
  EXPECT_TRUE(h.component<engine::Button>(kLock).interactable) << "armed from the start";
  EXPECT_EQ(subtitle(), "Go and meet lord mendez at west town park");
  h.run(11.1);
  EXPECT_TRUE(h.active(kBlip));
  EXPECT_TRUE(hud_shown());

  // The meeting: the marker's seven pieces go, the marker stays.
  const double t0 = touch(kMeeting, [&] { return is_trigger(kMeeting); });
  EXPECT_EQ(fade_direction("/Fade"), 3);
  ASSERT_TRUE(h.exists(kBlip));
  for (const auto& piece : h.object(kBlip).children()) EXPECT_FALSE(piece->active_self()) << piece->name();

  const Line lines[] = {{3.1, "Lord Mendez : Wallah !!! Look who's here "},
                        {8.1, "Sheikh : Hi lord.....Good to see you again"},
                        {13.1, "Lord Mendez : Where have you been all the time???"},
                        {16.6, "Sheikh : i was busy tightening some loose ends with Dealer Jeorge"},
                        {21.6, "Lord Mendez : Aaaah That filthy animal"},
                        {25.1, "Sheikh : What Happened Lord....He's a good man....I've been working with him from the very first time...."},
                        {30.1, "Lord Mendez : AAh you poor sheikh...... You also came into his trap....."},
                        {35.1, "Sheikh : What do you mean by trap?????"},
                        {40.1, "Lord Mendez : you are the next one....."},
                        {45.1, "Sheikh : You mean he's gonna kill me...."},
                        {50.1, "Lord Mendez : Yeah!!! you moron... Of course he's gonna kill you.... thats what he always do..."},
                        {55.1, "Sheikh : what should i do now???"},
                        {60.1, "Lord Mendez : Finish him...."},
                        {65.9, "Lord Mendez : Finish him...."}};
  for (const Line& l : lines) {
    run_to(t0, l.at);
    EXPECT_EQ(subtitle(), l.text) << "at " << l.at;
  }
  EXPECT_TRUE(h.active("/Missions/Mission10/Meeting/CameraAnimation"));
  EXPECT_FALSE(h.active(kHero));
  EXPECT_EQ(fade_direction("/Missions/Mission10/Meeting/Fade"), -1) << "light2 at 63 s starts no fade";
  EXPECT_FALSE(h.active("/Missions/Mission10/Scene2"));

  // 66 s: the second part.
  run_to(t0, 66.1);
  EXPECT_FALSE(h.active("/Missions/Mission10/Meeting/CameraAnimation"));
  EXPECT_FALSE(h.exists(kBlip));
  EXPECT_TRUE(h.active(kHero));
  EXPECT_TRUE(h.active("/Missions/Mission10/Fade"));
  EXPECT_FALSE(h.active("/Missions/Mission10/Meeting/Fade"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(hud_shown());
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));
  EXPECT_TRUE(h.active("/Missions/Mission10/Scene2"));
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 300);

  // Jeorge runs his paths; the countdown waits for the first hit.
  const glm::vec3 was = h.object(kDealer).position();
  h.run(1);
  EXPECT_GT(glm::distance(h.object(kDealer).position(), was), 3.0f);
  EXPECT_FALSE(h.active(kTimer));

  // The first hit: blood, the countdown, Mr Jones flees, Jeorge reels.
  hit_dealer();
  const double th = now();
  EXPECT_EQ(blood(), 1);
  EXPECT_TRUE(h.active(kTimer));
  EXPECT_EQ(clip(kJones), "run");
  EXPECT_EQ(clip(kDealer), "hit_back");
  EXPECT_FALSE(h.active(kDealerAI));
  EXPECT_TRUE(h.active("/Missions/Mission10/Scene2/MrJones/JonesAI"));
  EXPECT_EQ(dealer().dealerhealth, 7);
  const glm::vec3 reeling = h.object(kDealer).position();
  const glm::vec3 jones = h.object(kJones).position();
  run_to(th, 0.9);
  EXPECT_LT(glm::distance(h.object(kDealer).position(), reeling), 1e-3f) << "he stands while he reels";
  EXPECT_GT(glm::distance(h.object(kJones).position(), jones), 2.0f) << "Mr Jones flees";
  run_to(th, 1.1);
  EXPECT_TRUE(h.active(kDealerAI));
  EXPECT_EQ(clip(kDealer), "run");
  EXPECT_FALSE(is_trigger(kDealer));
  EXPECT_LT(h.component<CountDownTimer>(kTimer).timeRemaining, 100.0f);

  // Seven more, each once he runs again; the last leaves him at 0.
  for (int i = 0; i < 7; ++i) {
    hit_dealer();
    h.run(1.05);
  }
  const double td = now() - 0.05;  // the last hit's Gothit
  EXPECT_EQ(dealer().dealerhealth, 0);
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_TRUE(is_trigger(kDealer));
  EXPECT_FALSE(h.active(kTimer));
  EXPECT_FALSE(h.active("/Missions/Mission10/Scene2/Guard1"));
  EXPECT_FALSE(h.active("/Missions/Mission10/Scene2/guard2"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active(kDealerAI));
  EXPECT_FALSE(h.active("/Missions/Mission10/Scene2/Dealer/Arrow"));
  EXPECT_EQ(clip(kDealer), "death backward");
  for (const char* gone : {"/Fade", "/Missions/Mission10/Meeting/Fade", "/Missions/Mission10/Fade"})
    EXPECT_FALSE(h.exists(gone)) << gone;
  EXPECT_TRUE(h.active("/Missions/Mission10/Scene2/Fade"));
  EXPECT_FALSE(h.active(kHero));
  EXPECT_FALSE(h.active("/HUD/Controls"));
  EXPECT_TRUE(h.active("/Missions/Mission10/Scene2/Dealer/CameraAnimation"));
  EXPECT_EQ(subtitle(), kFarewell);
  const float left = h.component<CountDownTimer>(kTimer).timeRemaining;

  // He lies still; the countdown has stopped; Sheikh speaks at 3.5 s.
  const glm::vec3 fell = h.object(kDealer).position();
  run_to(td, 3.4);
  EXPECT_FALSE(h.component<engine::Animator>("/Missions/Mission10/Scene2/Dealer/CameraAnimation/Sheikh").get_bool("talk"));
  run_to(td, 3.6);
  EXPECT_TRUE(h.component<engine::Animator>("/Missions/Mission10/Scene2/Dealer/CameraAnimation/Sheikh").get_bool("talk"));
  EXPECT_FALSE(enabled("/CountDownTimer/Time_Remaining:Text"));
  EXPECT_EQ(h.object(kDealer).position(), fell);
  EXPECT_EQ(h.component<CountDownTimer>(kTimer).timeRemaining, left);

  run_to(td, 11.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("lev11"), 0);
  run_to(td, 12.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 6300);
  EXPECT_EQ(h.store("lev11"), 11);
}

TEST_F(DealerHuntTest, TheCountdownRunsOutBeforeHeDiesAndTheMissionIsLost) {
  h.set_store("TotalCash", 300);
  open_second_part();
  h.run(4);
  EXPECT_FALSE(h.active(kTimer)) << "no countdown before the first hit";
  hit_dealer();
  const double th = now();
  EXPECT_TRUE(h.active(kTimer));
  run_to(th, 0.5);
  EXPECT_EQ(h.text("/CountDownTimer/Time_Remaining"), "Time : 99");
  // The scene's 100 s, shortened here so the test stays quick.
  h.component<CountDownTimer>(kTimer).timeRemaining = 6.0f;
  EXPECT_TRUE(h.run_until([&] { return h.component<CountDownTimer>(kTimer).timeRemaining <= 0.0f; }, 7.0));
  const double tz = now();
  run_to(tz, 0.9);
  EXPECT_FALSE(h.active("/CountDownTimer/Message"));
  run_to(tz, 1.1);
  EXPECT_TRUE(h.active("/CountDownTimer/Message"));
  EXPECT_FALSE(h.active("/HUD/Controls"));
  EXPECT_FALSE(h.active(kHero));
  run_to(tz, 4.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  run_to(tz, 5.1);
  EXPECT_EQ(h.scene().name(), "GameOver");
  EXPECT_EQ(h.store("TotalCash"), 300);
  EXPECT_EQ(h.store("lev11"), 0);
}

TEST_F(DealerHuntTest, WithOneHitLeftTheFirstKillsAndTheCountdownGoesASecondLater) {
  open_second_part();
  cmd(std::string("set ") + kDealer + ":DealerRun10.dealerhealth 1");
  hit_dealer();
  const double th = now();
  EXPECT_TRUE(h.active(kTimer));
  EXPECT_EQ(dealer().dealerhealth, 0);
  run_to(th, 0.9);
  EXPECT_TRUE(h.active(kTimer));
  run_to(th, 1.1);
  EXPECT_FALSE(h.active(kTimer));
  EXPECT_EQ(clip(kDealer), "death backward");

  // Bullets into the dead man find a trigger: no blood, nothing more.
  const int spilt = blood();
  engine::Object& man = h.object(kDealer);
  engine::Object& late = h.scene().instantiate(engine::Template("bullet_player"),
                                               man.position() + glm::vec3(0, 1.2f, 3), engine::quat_from_euler({0, 180, 0}));
  late.get<engine::Rigidbody>()->add_force(40000.0f * late.forward());
  h.run(0.5);
  EXPECT_EQ(blood(), spilt);
  EXPECT_EQ(dealer().dealerhealth, 0);

  run_to(th, 13.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 6000);
}

TEST_F(DealerHuntTest, OnlyTheHerosBulletsWoundHim) {
  open_second_part();
  hit_dealer("bullet_enemy");
  h.object(kHero).set_position(h.object(kDealer).position() + glm::vec3(0, 0.1f, 0.5f));
  h.run(1);
  EXPECT_EQ(dealer().dealerhealth, 8);
  EXPECT_FALSE(h.active(kTimer));
  EXPECT_TRUE(h.active(kDealerAI));
  EXPECT_EQ(blood(), 0);
}

// Two hits within a second, the last bringing him to 0: each leaves a
// Gothit, and each Gothit finds him dead. The first closing chain changes the
// scene 12 s after its Gothit, and the mission pays once, also where both
// bullets strike in one physics step and both Gothits fall in one frame.
struct Volley {
  const char* name;
  double gap;  // seconds between the two hits
};

class TwoHitsTest : public DealerHuntTest, public testing::WithParamInterface<Volley> {
 protected:
  void fire(float side) {
    engine::Object& man = h.object(kDealer);
    const glm::vec3 chest = man.position() + glm::vec3(side, 1.2f, 0);
    const glm::vec3 from = chest + glm::vec3(0, 0, 3);
    engine::Object& b = h.scene().instantiate(engine::Template("bullet_player"), from, engine::quat_from_euler({0, 180, 0}));
    b.get<engine::Rigidbody>()->add_force(40000.0f * glm::normalize(chest - from));
  }
};

TEST_P(TwoHitsTest, KillHimOnceAndPayOnce) {
  open_second_part();
  cmd(std::string("set ") + kDealer + ":DealerRun10.dealerhealth 2");
  cmd(std::string("set ") + kDealerAI + ":WayPointRunner.speed 0");
  fire(-0.15f);
  if (GetParam().gap > 0) {
    ASSERT_TRUE(h.run_until([&] { return dealer().dealerhealth == 1; }, 1.0));
    h.run(GetParam().gap);
  }
  const double t1 = now();
  fire(0.15f);
  ASSERT_TRUE(h.run_until([&] { return dealer().dealerhealth <= 0; }, 1.0));
  EXPECT_EQ(dealer().dealerhealth, 0);
  EXPECT_EQ(blood(), 2);
  run_to(t1 - GetParam().gap, 12.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  run_to(t1 - GetParam().gap, 13.2);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 6000);
  EXPECT_EQ(h.store("lev11"), 11);
}

INSTANTIATE_TEST_SUITE_P(Volleys, TwoHitsTest,
                         testing::Values(Volley{"InOneStep", 0.0}, Volley{"APartOfASecondApart", 0.4}),
                         [](const testing::TestParamInfo<Volley>& i) { return std::string(i.param.name); });

// He drives to the meeting; when the talk is over he is put beside his car,
// on foot, with the on-foot controls, never shown inside it.
TEST_F(DealerHuntTest, HeWhoCameByCarStepsOutBesideItWhenTheTalkIsOver) {
  open_mission(10);
  h.run(11.1);
  engine::Object& car = h.object("/PlayerCar/Car1");
  engine::Object& hero = h.object(kHero);
  hero.set_position(car.position() + car.right() * -2.0f);
  hero.set_rotation(car.rotation() * engine::quat_from_euler({0, 90, 0}));
  h.frames(2);
  cmd("key tap f");
  h.run(1.2);
  ASSERT_FALSE(hero.active());
  ASSERT_EQ(hero.parent(), &car);

  car.set_position(h.object(kMeeting).position() + glm::vec3(0, 0.1f, -12));
  car.set_rotation(engine::quat_from_euler({0, 0, 0}));
  h.run(0.5);
  cmd("key down w");
  ASSERT_TRUE(h.run_until([&] { return is_trigger(kMeeting); }, 6.0)) << "never reached the meeting point";
  const double t0 = now();
  cmd("key up w");
  // The cut-scene has hidden his car with him in it; the talk's end comes now.
  run_to(t0, 3.5);
  ASSERT_FALSE(h.active("/PlayerCar"));
  cmd(std::string("call ") + kMeeting + ":Level10.complete");
  h.run(1.5);
  EXPECT_TRUE(hero.active());
  EXPECT_EQ(hero.parent(), nullptr);
  EXPECT_LT(glm::distance(hero.position(), car.position()), 4.0f);
  EXPECT_FALSE(h.active("/CarCamera"));
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(h.value("get /3rdPersonController:EnterExitPlayer.issitting").get<bool>());
  EXPECT_TRUE(hud_shown());
  // Standing, not thrown: the car and he stay where they are.
  const glm::vec3 stands = hero.position();
  h.run(1);
  EXPECT_LT(glm::distance(hero.position(), stands), 0.2f);
}

}  // namespace
}  // namespace test
