// Mission 9 on the real mission scene: the briefing, the car at the Green
// hotel reached on foot and taken, the drive into the drop-off, and the
// closing shot with its payout and unlock; the drop-off's other arrivals.
#include "tests/missions/mission_play.h"

#include "engine/physics/physics.h"
#include "engine/visual.h"

namespace test {
namespace {

constexpr const char* kBay = "/Missions/Mission9/Hotel/CarBay";
constexpr const char* kCar = "/Missions/Mission9/Hotel/Car";
constexpr const char* kDrop = "/Missions/Mission9/DropOff";
constexpr const char* kBriefing = "There is a car Parked at Green hotel, Downtown.... Go and steel the car...";
constexpr const char* kClosing =
    "This Car is now available in front of your house.....You own this car now....... you can use it whenever you want ";

class StolenCarTest : public MissionPlay {
 protected:
  bool posts_hidden() {
    for (int i = 0; i < 7; ++i)
      if (h.active(std::string(kDrop) + "/Post" + std::to_string(i))) return false;
    return true;
  }
  // A crate with a tag, dropped onto a goal, `aside` metres east of its middle.
  void drop_crate(const std::string& goal, const std::string& tag, float aside = 0.0f) {
    engine::Object& crate = h.scene().create_object("Crate");
    crate.set_tag(tag);
    crate.add("Rigidbody");
    crate.add("BoxCollider");
    crate.set_position(h.object(goal).position() + glm::vec3(aside, 2.5f, 0));
  }
  // The closing shot from the drop-off contact at `t0`: 21 s later the
  // mission is complete, paid and mission 10 unlocked.
  void closes_from(double t0, int cash_before) {
    run_to(t0, 3.1);
    EXPECT_TRUE(h.active("/Missions/Mission9/Scene2"));
    EXPECT_EQ(subtitle(), kClosing);
    run_to(t0, 20.9);
    EXPECT_EQ(h.scene().name(), "Scene1");
    EXPECT_EQ(h.store("lev10"), 0);
    run_to(t0, 21.1);
    EXPECT_EQ(h.scene().name(), "GameComplete");
    EXPECT_EQ(h.store("TotalCash"), cash_before + 4000);
    EXPECT_EQ(h.store("lev10"), 10);
  }
};

TEST_F(StolenCarTest, TheCarIsStolenAtTheHotelAndDrivenToTheDropOff) {
  h.set_store("TotalCash", 700);
  open_mission(9);
  h.frames(1);
  EXPECT_FALSE(h.component<engine::Button>(kLock).interactable);
  EXPECT_EQ(subtitle(), kBriefing);
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));

  h.run(11.1);
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active("/Missions/Mission9/Hotel/Blip1"));
  EXPECT_FALSE(h.active("/Missions/Mission9/Blip2")) << "the car standing in its bay is no pick-up";
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(hud_shown());
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = 700");

  // He walks up the drive to the car; his step into its bay is the pick-up.
  h.object(kHero).set_position({49, 0.05f, 121});
  h.object(kHero).set_rotation(engine::quat_from_euler({0, 0, 0}));
  cmd("key down w");
  EXPECT_TRUE(h.run_until([&] { return h.active("/Missions/Mission9/Blip2"); }, 5.0)) << "never reached the bay";
  cmd("key up w");
  EXPECT_FALSE(h.exists("/Missions/Mission9/Hotel/Blip1"));
  EXPECT_TRUE(is_trigger(kBay));

  // In by the car button (or the key), as he would be with any car.
  engine::Object& hero = h.object(kHero);
  h.frames(2);
  ASSERT_TRUE(h.value("get /3rdPersonController:EnterExitPlayer.issitting") == false);
  cmd("key tap f");
  h.run(1.2);
  ASSERT_FALSE(hero.active());
  ASSERT_TRUE(h.value(std::string("get ") + kCar + ":EnterExitCar.isPlayerIn").get<bool>());

  // The long drive aside, he comes up St.louis and runs onto the drop-off.
  engine::Object& car = h.object(kCar);
  car.set_position({-250, 0.1f, 300});
  car.set_rotation(engine::quat_from_euler({0, 0, 0}));
  h.run(0.5);
  cmd("key down w");
  EXPECT_TRUE(h.run_until([&] { return is_trigger(kDrop); }, 6.0)) << "never reached the drop-off";
  const double t0 = now();
  cmd("key up w");
  EXPECT_TRUE(posts_hidden());
  EXPECT_EQ(fade_direction("/Fade"), 3);
  EXPECT_FALSE(h.active("/HUD/PauseButton"));

  // 3 s: the closing shot in front of his house.
  run_to(t0, 2.9);
  EXPECT_FALSE(h.active("/Missions/Mission9/Scene2"));
  run_to(t0, 3.1);
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_TRUE(enabled("/HUD/Subtitle:Text"));
  EXPECT_TRUE(h.active("/Missions/Mission9/Fade"));
  EXPECT_FALSE(h.active("/HUD/Controls"));
  EXPECT_TRUE(h.active("/Missions/Mission9/Scene2"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(car.active()) << "the car he sits in stays out of the shot";
  EXPECT_FALSE(h.active("/Dashboard/Speed")) << "the speed stands over the closing shot";
  EXPECT_EQ(engine::drawing_camera(h.scene())->object().path(), "/Missions/Mission9/Scene2/Camera");

  // The line stands 15 s, then the screen turns black and the mission is done.
  run_to(t0, 17.9);
  EXPECT_EQ(subtitle(), kClosing);
  EXPECT_NE(fade_direction("/Missions/Mission9/Fade"), 3);
  run_to(t0, 18.1);
  EXPECT_EQ(fade_direction("/Missions/Mission9/Fade"), 3);
  closes_from(t0, 700);
}

// The drop-off takes the hero himself, or a body tagged "c1", whether or not
// the car was reached; anything else leaves it waiting.
struct Arrival {
  const char* name;
  const char* tag;  // null: the hero on foot
};

class DropOffArrivalTest : public StolenCarTest, public testing::WithParamInterface<Arrival> {};

TEST_P(DropOffArrivalTest, CompletesTheMission) {
  open_mission(9);
  h.run(11.1);
  drop_crate(kDrop, "Untagged");
  drop_crate(kBay, "c1");  // the bay's pick-up is for the hero alone
  h.run(2);
  EXPECT_FALSE(is_trigger(kDrop));
  EXPECT_FALSE(is_trigger(kBay));
  EXPECT_FALSE(h.active("/Missions/Mission9/Blip2"));

  double t0 = 0;
  if (const char* tag = GetParam().tag) {
    drop_crate(kDrop, tag, 2.0f);
    ASSERT_TRUE(h.run_until([&] { return is_trigger(kDrop); }, 3.0));
    t0 = now();
  } else {
    t0 = touch(kDrop, [&] { return is_trigger(kDrop); });
  }
  EXPECT_TRUE(posts_hidden());
  // A second arrival finds a trigger: it passes through and starts nothing.
  drop_crate(kDrop, "c1", -2.0f);
  engine::Object& second = *h.scene().roots().back();
  h.run(1);
  EXPECT_LT(second.position().y, 0.5f) << "it fell through the zone";
  closes_from(t0, 0);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, DropOffArrivalTest,
                         testing::Values(Arrival{"HeroOnFoot", nullptr}, Arrival{"TheCarTaggedC1", "c1"}),
                         [](const testing::TestParamInfo<Arrival>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace test
