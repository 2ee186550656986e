// Mission 12 on the real mission scene: the opening, the pick-up that only
// the player's own car (tagged "c2") makes, the pick-up cut-scene, and the
// chain that plays without input: the ride with its lines, the blocked road,
// the ambush, the last shot and the completion.
#include "shell/fader.h"
#include "tests/missions/mission_fixture.h"

#include <string>

namespace test {
namespace {

const std::string kPickup = "/Missions/Mission12/Pickup/PickupPoint";
const std::string kLevel = kPickup + ":Level12";
const std::string kPickupFader = "/Missions/Mission12/Pickup/Fade";
const std::string kRideFader = "/Missions/Mission12/RideFader/Fade";
const std::string kAttackFader = "/Missions/Mission12/AttackFader/Fade";
const std::string kLastShotFader = "/Missions/Mission12/LastShotFader/Fade";

const std::string kOwnCar = "/Missions/Mission12/PlayerCar";

class RideTest : public MissionTest {
 protected:
  // Puts a car nose first against the pick-up point, the way a driver stops there.
  void drive_onto_the_pickup(const std::string& car) {
    engine::Object& o = h.object(car);
    o.set_rotation(glm::quat(1, 0, 0, 0));
    o.set_position(h.object(kPickup).position() + glm::vec3(0, 0.05f, -4.6f));
  }
  float opacity(const std::string& fader) { return h.component<fadeing>(fader).opacity(); }
};

TEST_F(RideTest, OnlyTheOwnCarPicksTheFriendUpAndTheCutSceneFollows) {
  open_mission(12);
  EXPECT_FALSE(h.component<engine::Button>("/HUD/Controls/AimButton/Lock").interactable);
  EXPECT_EQ(subtitle(), "Go and pick lord mendez's friend with your own car and drop him at west central park");
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active(kOwnCar));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));

  h.run(11.2);
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(h.active(kOwnCar));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/Missions/Mission12/Pickup/Blip1"));
  EXPECT_TRUE(h.active("/Missions/Mission12/Pickup/Blip1/Friend"));  // waiting at the door
  EXPECT_TRUE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));

  // On foot, or in a car that is not his own, nothing happens.
  h.object("/VehicleCanvas").set_active(true);  // as while he drives
  h.object("/3rdPersonController").set_position(h.object(kPickup).position() + glm::vec3(0, 0.2f, 0));
  h.run(1);
  h.object("/3rdPersonController").set_position(h.object(kPickup).position() + glm::vec3(0, 0.2f, -20));
  drive_onto_the_pickup("/PlayerCar/Car1");
  h.run(1);
  EXPECT_FALSE(is_trigger(kPickup));
  EXPECT_TRUE(h.active("/Missions/Mission12/Pickup/Blip1"));
  EXPECT_TRUE(h.active("/VehicleCanvas"));
  h.object("/PlayerCar/Car1").set_position(glm::vec3(5.25f, 0.05f, 18));

  drive_onto_the_pickup(kOwnCar);
  ASSERT_TRUE(h.run_until([&] { return is_trigger(kPickup); }, 1.0));
  const double t0 = h.engine().scene_time();
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(h.exists("/Missions/Mission12/Pickup/Blip1"));
  run_to(t0, 1.0);
  EXPECT_GT(opacity("/Fade"), 0.3f);

  // 3 s: the friend at the hotel door; the controls, map and cash go for good.
  run_to(t0, 3.1);
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_TRUE(h.active(kPickupFader));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active(kOwnCar));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/Missions/Mission12/Pickup/CameraAnimation"));
  EXPECT_TRUE(h.active(kPickupFader + "/Sheikh"));
  EXPECT_TRUE(h.active(kPickupFader + "/Friend"));
  EXPECT_FALSE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_FALSE(enabled("/HUD/Controls/Joystick:Image"));
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "Lord's Friend");

  run_to(t0, 12.9);
  EXPECT_EQ(opacity(kPickupFader), 0.0f);
  run_to(t0, 13.6);
  EXPECT_GT(opacity(kPickupFader), 0.3f);
  EXPECT_EQ(subtitle(), "Lord's Friend");
}

TEST_F(RideTest, TheRideReachesTheBlockedRoadAndTheAmbushPlaysToTheEnd) {
  h.set_store("TotalCash", 300);
  open_mission(12);
  h.run(11.2);
  drive_onto_the_pickup(kOwnCar);
  ASSERT_TRUE(h.run_until([&] { return is_trigger(kPickup); }, 1.0));
  const double t0 = h.engine().scene_time();
  const glm::vec3 pickup = h.object(kOwnCar).position();

  // 16 s: the car drives itself, the player does not steer, the city's traffic is gone.
  run_to(t0, 16.1);
  EXPECT_FALSE(h.active(kPickupFader));
  EXPECT_FALSE(h.active(kPickupFader + "/Friend"));  // he rides in the car
  EXPECT_TRUE(h.active(kRideFader));
  EXPECT_TRUE(h.active(kOwnCar));
  EXPECT_TRUE(h.active(kOwnCar + "/PlayerCarAI"));
  EXPECT_TRUE(h.active("/Missions/Mission12/PlayerCarCamera"));
  EXPECT_TRUE(h.active("/Missions/Mission12/Part2"));
  EXPECT_FALSE(h.active("/CityTraffic"));
  EXPECT_TRUE(enabled(kOwnCar + ":Traffic"));
  EXPECT_FALSE(enabled(kOwnCar + ":CarController"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "");
  run_to(t0, 16.9);
  EXPECT_EQ(subtitle(), "");

  const Line lines[] = {{17, "Lord's Friend : Who the hell are you blackie???? "},
                        {22, "Lord's Friend : Lord Mendez's collegue "},
                        {27, "Lord's Friend : Oh yeah !! I've heard alot about you "},
                        {32, "Lord's Friend : You really got balls man i must say "},
                        {37, "Lord's Friend : you are the one who took jeorge down??? "},
                        {42, "Sheikh : Yeah "},
                        {47, "Lord's Friend : Aaah that was a piece of shit "},
                        {52, "Sheikh : Never thought things will change so rapidly  "},
                        {57, "Lord's Friend : That's part of the life my Son, you have to face any type of challenges.... "},
                        {62, "Sheikh : Yeah Right... "},
                        {67, "Lord's Friend : The road seems to be blocked "},
                        {72, "Lord's Friend : Oh fuck its a trap..."}};
  for (const Line& l : lines) {
    run_to(t0, l.at + 0.1);
    EXPECT_EQ(subtitle(), l.text) << "at " << l.at << " s";
    EXPECT_TRUE(h.active("/HUD/BlackBar")) << "at " << l.at << " s";
  }

  // By the last line the car has come through the city and stands at the blocked road.
  const glm::vec3 block = h.object("/Missions/Mission12/Part2").position();
  EXPECT_GT(glm::distance(h.object(kOwnCar).position(), pickup), 150.0f);
  EXPECT_LT(glm::distance(h.object(kOwnCar).position(), block), 16.0f);
  EXPECT_LT(std::abs(h.value("get " + kOwnCar + ":CarController.speed").get<float>()), 3.0f);
  run_to(t0, 77.9);
  EXPECT_EQ(opacity(kRideFader), 0.0f);
  run_to(t0, 80.9);
  EXPECT_GT(opacity(kRideFader), 0.9f);

  // 81 s: the ambush.
  run_to(t0, 81.1);
  EXPECT_FALSE(h.exists(kOwnCar));
  EXPECT_FALSE(h.active("/HUD"));
  EXPECT_TRUE(h.active("/Missions/Mission12/AttackScene"));
  EXPECT_TRUE(h.active(kAttackFader));
  EXPECT_FALSE(h.active(kRideFader));
  EXPECT_FALSE(h.active("/Missions/Mission12/PlayerCarCamera"));
  EXPECT_FALSE(enabled("/HUD/Subtitle:Text"));
  EXPECT_EQ(flags("/Missions/Mission12/AttackScene/Sheikh"), "crouch");
  EXPECT_EQ(flags("/Missions/Mission12/AttackScene/Friend"), "walk");

  // 92 s: the last shot follows the friend, with no fade-out before it.
  run_to(t0, 91.9);
  EXPECT_TRUE(h.active("/Missions/Mission12/AttackScene/CurrentCamera"));
  run_to(t0, 92.1);
  EXPECT_FALSE(h.active("/Missions/Mission12/AttackScene/CurrentCamera"));
  EXPECT_TRUE(h.active("/Missions/Mission12/AttackScene/Friend/FriendCamera"));
  EXPECT_TRUE(h.active(kLastShotFader));
  EXPECT_FALSE(h.active(kAttackFader));
  EXPECT_EQ(flags("/Missions/Mission12/AttackScene/Friend"), "walk walk1");
  run_to(t0, 95.1);
  EXPECT_EQ(flags("/Missions/Mission12/AttackScene/Friend"), "stealth walk walk1");
  run_to(t0, 98.6);
  EXPECT_GT(opacity(kLastShotFader), 0.3f);
  run_to(t0, 100.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 300);
  run_to(t0, 101.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 4800);
  EXPECT_EQ(h.store("lev13"), 13);
}

}  // namespace
}  // namespace test
