// Mission 14 on the real mission scene: the drive to the industrial area,
// the hero's shot that sends Don Bravo running, the helicopter chase with the
// door gun, and both ends of it: the car blown up in time (Lord Mendez's
// praise, the pay and the unlock) and the helicopter at the end of the chase
// first (the failure, nothing written).
#include "combat/player_gun.h"
#include "engine/animation.h"
#include "missions/framework/route_follower.h"
#include "platform/aiming_rig.h"
#include "platform/car_controller.h"
#include "tests/missions/scenario.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace test {
namespace {

const std::string kTree = "/Missions/Mission14";
const std::string kArrival = kTree + "/Industrial/Arrival";
const std::string kBravo = kTree + "/Industrial/Bravo";
const std::string kCar = kTree + "/KillingScene/GetawayCar";
const std::string kHeli = kTree + "/KillingScene/Heli";
const std::string kSight = kHeli + "/Gunner/Tilt/Sight";
const std::string kGun = kTree + "/KillingScene/DoorGun";
const std::string kFire = kTree + "/LevelFire/FireButton";
const std::string kHero = "/3rdPersonController";

class Mission14Test : public testing::Test, public Scenario {
 protected:
  combat::FiringFunctionalities& gun() { return h.component<combat::FiringFunctionalities>(kGun); }
  int car_health() { return h.value("get " + kCar + ":lvl14humhealth.health").get<int>(); }

  // Drives the mission to the hero on foot in the yard (scene2); returns the arrival's time.
  double arrive() {
    open_mission(14);
    h.run(11.5);
    const double t0 = touch(kArrival, [&] { return is_trigger(kArrival); });
    run_to(t0, 8.1);
    return t0;
  }
  // The hero turns to Bravo, raises his rifle with the GUN button and fires
  // once with FIRE; returns the time Bravo was hit.
  double shoot_bravo() {
    const glm::vec3 d = h.object(kBravo).position() - h.object(kHero).position();
    h.object(kHero).set_rotation(engine::quat_from_euler({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
    h.press("/HUD/Controls/AimButton/Lock");
    h.run(1.8);  // the rifle comes up after 1.6 s
    h.cmd("down /HUD/Controls/FireButton");
    EXPECT_TRUE(h.run_until([&] { return subtitle() == "He's getting away kill him"; }, 2.0)) << "Bravo was not hit";
    return now();
  }
  // The door gunner keeps his sight on the car's middle, as a player's drags would.
  void aim_at_car() {
    const glm::vec3 from = h.object(kSight).position();
    const glm::vec3 to = h.object(kCar).position() + glm::vec3(0, 0.9f, 0);
    const glm::vec3 d = glm::normalize(to - from);
    h.object(kHeli + "/Gunner").set_rotation(engine::quat_from_euler({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
    h.component<platform::AimingRig>(kSight).pitch = glm::degrees(std::asin(-d.y)) - 38.0f;
  }
  // Holds FIRE on the car, pressing again after each reload, until `done`.
  bool fire_on_car_until(const std::function<bool()>& done, double max_seconds) {
    return h.run_until(
        [&] {
          aim_at_car();
          if (!gun().Isfiring && h.value("interactable " + kFire).get<bool>()) h.cmd("down " + kFire);
          return done();
        },
        max_seconds);
  }
};

TEST_F(Mission14Test, TheCarBlownUpInTimeEndsWithLordMendezsPraiseAndPays) {
  h.set_store("TotalCash", 500);
  open_mission(14);
  EXPECT_EQ(subtitle(), "Don Bravo is near industrial area downtown go and take him down");
  EXPECT_FALSE(lock_usable());
  EXPECT_FALSE(h.active("/PlayerCar"));
  run_to(0, 11.1);
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active(kTree + "/Industrial/Blip1"));
  EXPECT_TRUE(hud_shown());
  EXPECT_FALSE(lock_usable()) << "no shooting on the drive";

  // The arrival shot, with no words.
  h.run(0.4);
  const double t0 = touch(kArrival, [&] { return is_trigger(kArrival); });
  EXPECT_TRUE(lock_usable());
  EXPECT_FALSE(h.exists(kTree + "/Industrial/Blip1"));
  run_to(t0, 3.1);
  EXPECT_TRUE(h.active(kTree + "/Industrial/CameraAnimation"));
  EXPECT_TRUE(h.active(kTree + "/Industrial/Fade"));
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_FALSE(h.active(kHero));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "");
  run_to(t0, 8.1);
  EXPECT_FALSE(h.active(kTree + "/Industrial/CameraAnimation"));
  EXPECT_TRUE(h.active(kHero));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(hud_shown());
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));
  EXPECT_FALSE(h.active("/PlayerCar")) << "on foot from here";
  EXPECT_TRUE(lock_usable());

  // The hero's bullet sends Bravo running.
  const glm::vec3 bravo_stood = h.object(kBravo).position();
  const double t1 = shoot_bravo();
  EXPECT_EQ(h.component<engine::Animation>(kBravo + "/Mrjones").clip, "run");
  EXPECT_TRUE(h.active(kTree + "/Industrial/internalcamera"));
  EXPECT_TRUE(h.active(kTree + "/Industrial/mrjonesAI"));
  EXPECT_FALSE(enabled("/HUD/Controls/AimButton/Lock:Button"));
  EXPECT_FALSE(h.active("/HUD/CashText"));
  EXPECT_FALSE(h.active("/HUD/Controls/FireButton"));
  EXPECT_FALSE(h.active(kHero));
  EXPECT_FALSE(h.active("/MapSystem"));
  for (const char* gone : {"JumpButton", "RunButton", "FireButton", "AimButton", "ReloadButton", "EnterCarButton",
                           "PunchButton", "KickButton", "Crosshair"})
    EXPECT_FALSE(h.active(std::string("/HUD/Controls/") + gone)) << gone;
  EXPECT_FALSE(enabled("/HUD/Controls/Joystick:Image"));
  EXPECT_TRUE(enabled("/HUD/Controls/LookArea:Image"));
  EXPECT_TRUE(h.active("/HUD/Controls/CrouchButton")) << "entry 11 is left alone";
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  run_to(t1, 4.9);
  EXPECT_GT(glm::length(h.object(kBravo).position() - bravo_stood), 15.0f) << "Bravo runs off";
  EXPECT_FALSE(h.active(kTree + "/KillingScene"));
  run_to(t1, 8.1);
  EXPECT_FALSE(h.active("/HUD/Controls/AimButton/Unlock"));
  EXPECT_FALSE(h.active(kTree + "/Industrial/Fade"));
  EXPECT_TRUE(h.active(kTree + "/Fade"));
  EXPECT_TRUE(h.active(kTree + "/KillingScene"));
  EXPECT_TRUE(h.active(kTree + "/LevelFire"));
  EXPECT_FALSE(h.active("/HUD/PauseButton"));
  EXPECT_EQ(h.text(kTree + "/LevelFire/HealthText"), "Car Health : 110");
  EXPECT_EQ(subtitle(), "He's getting away kill him");

  // The chase: the fire shows from the hit that brings the car to 100.
  ASSERT_TRUE(fire_on_car_until([&] { return car_health() <= 101; }, 20.0));
  EXPECT_FALSE(h.active(kCar + "/fire"));
  ASSERT_TRUE(fire_on_car_until([&] { return car_health() <= 100; }, 5.0));
  h.frames(1);
  EXPECT_TRUE(h.active(kCar + "/fire"));
  ASSERT_TRUE(fire_on_car_until([&] { return car_health() <= 0; }, 40.0)) << "the car outlived the chase";
  const double t2 = now();
  EXPECT_FALSE(h.active(kCar + "/Carbody"));
  EXPECT_TRUE(h.active(kCar + "/Explosion"));
  EXPECT_FALSE(h.active(kCar + "/carAI"));
  EXPECT_EQ(h.value("get " + kCar + "/Explosion:AudioSource.clip"), "explosion");
  // Hits on the wreck go on counting, below 0.
  fire_on_car_until([&] { return car_health() <= -2; }, 1.5);
  h.frames(1);
  EXPECT_EQ(h.text(kTree + "/LevelFire/HealthText"), "Car Health : " + std::to_string(car_health()));
  EXPECT_LT(car_health(), 0);
  h.cmd("up " + kFire);

  // Lord Mendez.
  run_to(t2, 2.1);
  EXPECT_FALSE(h.active(kFire));
  EXPECT_FALSE(h.active(kCar + "/fire"));
  EXPECT_FALSE(enabled(kTree + "/LevelFire/HealthText:Text"));
  EXPECT_TRUE(h.active(kTree + "/Praise/Fade"));
  EXPECT_FALSE(h.active(kTree + "/KillingScene"));
  EXPECT_TRUE(h.active(kTree + "/Praise"));
  EXPECT_FALSE(h.exists("/HUD/PauseButton"));
  EXPECT_TRUE(flag(kTree + "/Praise/Sheikh", "talk"));
  EXPECT_EQ(subtitle(), "Lord Mendez : Well Done my boy.... Now they will fear me...");
  run_to(t2, 12.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 500);
  run_to(t2, 13.2);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 6500);
  EXPECT_EQ(h.store("lev15"), 15);
}

TEST_F(Mission14Test, TheHelicopterAtTheEndOfTheChaseFirstLosesTheMission) {
  h.set_store("TotalCash", 500);
  arrive();
  const double t1 = shoot_bravo();
  run_to(t1, 8.1);
  ASSERT_TRUE(h.active(kTree + "/KillingScene"));
  // Nobody at the gun: the car drives its route to the end and stops; the
  // helicopter flies over it and on to the end point.
  ASSERT_TRUE(h.run_until([&] { return subtitle() == "All you had to do was to blow that fucking car..."; }, 120.0));
  const double t2 = now();
  EXPECT_TRUE(h.log_contains("Stop"));
  EXPECT_TRUE(enabled("/HUD/Subtitle:Text"));
  EXPECT_GT(car_health(), 0);
  const glm::vec3 car = h.object(kCar).position();
  EXPECT_LT(glm::length(glm::vec2(car.x, car.z) - glm::vec2(-194.75f, -30.0f)), 6.0f) << "the car got to its end";
  EXPECT_LT(std::abs(h.component<platform::CarController>(kCar).forward_speed()), 0.5f);
  run_to(t2, 8.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  run_to(t2, 9.1);
  EXPECT_EQ(h.scene().name(), "GameOver");
  EXPECT_EQ(h.store("TotalCash"), 500);
  EXPECT_EQ(h.store("lev15"), 0);
}

// Bravo answers only the hero's bullets, the car only the door gun's, the
// arrival only a body tagged "Player"; a car at 0 blows up at the first hit.
TEST_F(Mission14Test, EachTargetCountsOnlyItsOwnBullets) {
  open_mission(14);
  h.run(11.5);
  drop_crate(kArrival);
  drop_crate(kBravo, "pdbullet", 1.0f);
  h.run(2);
  EXPECT_FALSE(is_trigger(kArrival));
  EXPECT_FALSE(lock_usable());
  EXPECT_NE(subtitle(), "He's getting away kill him");
  EXPECT_FALSE(h.active(kTree + "/Industrial/mrjonesAI"));

  drop_crate(kBravo, "Pbullet", 1.0f);
  ASSERT_TRUE(h.run_until([&] { return h.active(kTree + "/KillingScene"); }, 10.0));
  drop_crate(kCar, "Pbullet", 1.6f);
  h.run(1);
  EXPECT_EQ(car_health(), 110);
  h.cmd("set " + kCar + ":lvl14humhealth.health 0");
  drop_crate(kCar, "pdbullet", 1.6f);
  ASSERT_TRUE(h.run_until([&] { return h.active(kCar + "/Explosion"); }, 1.0));
  EXPECT_EQ(car_health(), -1);
  EXPECT_FALSE(h.active(kCar + "/Carbody"));
}

// Held, the door gun shoots at once, then every `cooldown` after its first
// second, 40 counted shots to a magazine; the button is then blocked for the
// 4 s reload, and only a new press fires again.
TEST_F(Mission14Test, TheDoorGunEmptiesItsMagazineAndReloadsFourSeconds) {
  open_mission(14);
  h.run(1);
  h.cmd("call " + kBravo + ":levl14bravorun.chopperscene");
  h.frames(2);
  h.cmd("down " + kFire);
  const double t0 = now();
  EXPECT_EQ(gun().FireLimit, 0);
  EXPECT_TRUE(gun().Isfiring);
  ASSERT_TRUE(h.run_until([&] { return gun().FireLimit >= 40; }, 7.0));
  // At 60 frames a second a 0.1 s interval ends on the 7th frame.
  EXPECT_NEAR(now() - t0, 1.0 + 39 * 7 / 60.0, 0.05);
  h.frames(1);
  EXPECT_FALSE(gun().Isfiring);
  EXPECT_FALSE(h.value("interactable " + kFire).get<bool>());
  EXPECT_TRUE(flag(kHeli + "/Gunner/Tilt/Sight/DoorGun", "reload"));
  const double t1 = now();
  ASSERT_TRUE(h.run_until([&] { return h.value("interactable " + kFire).get<bool>(); }, 5.0));
  EXPECT_NEAR(now() - t1, 4.0, 0.05);
  EXPECT_EQ(gun().FireLimit, 0);
  // The Idle steps of every reload frame follow for 4 s more, each freeing the button again.
  h.run(4.1);
  EXPECT_EQ(gun().FireLimit, 0) << "no automatic fire without a new press";
  EXPECT_FALSE(gun().Isfiring);

  // With no interval, a held button fires on every frame.
  gun().cooldown = 0.0f;
  h.cmd("up " + kFire);
  h.cmd("down " + kFire);
  h.frames(10);
  EXPECT_EQ(gun().FireLimit, 10);
}

}  // namespace
}  // namespace test
