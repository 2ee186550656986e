// Missions 3 and 4 on the real mission scene: the briefings on their
// delays, the pick-ups, the cars driven to the drop-offs, the cut-scenes and
// the completions with their rewards and unlocks.
#include "engine/physics/physics.h"
#include "platform/car_controller.h"
#include "shell/fader.h"
#include "tests/support/harness.h"
#include "vehicles/enter_exit.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

constexpr const char* kM3 = "/Missions/Mission3";
constexpr const char* kM4 = "/Missions/Mission4";
const char* const kControls[] = {"JumpButton", "RunButton",   "Joystick",       "FireButton",
                                 "AimButton",  "ReloadButton", "EnterCarButton", "PunchButton",
                                 "KickButton", "Crosshair",   "LookArea",       "CrouchButton"};

class CarMissionTest : public testing::Test {
 protected:
  void open_mission(int n) {
    h.set_store("Levelnumber", n - 1);
    h.load("Scene1");
    hero_ = &h.object("/3rdPersonController");
    start_ = h.engine().scene_time();
    h.frames(1);
    ASSERT_TRUE(h.active("/Missions/Mission" + std::to_string(n)));
  }
  // Runs to `t` seconds after `t0` (scene time).
  void run_to(double t0, double t) {
    const double now = h.engine().scene_time();
    if (t0 + t > now) h.run(t0 + t - now);
  }
  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  bool cash_shown() { return h.value("enabled /HUD/CashText:Text").get<bool>(); }
  // The HUD controls as missions hide them: entries 0, 1, 3-9, 11 away, 2 and 10 without their pictures.
  bool hud_shown() {
    bool all = true, none = true;
    for (int e = 0; e < 12; ++e) {
      const std::string path = std::string("/HUD/Controls/") + kControls[e];
      const bool on = (e == 2 || e == 10) ? h.value("enabled " + path + ":Image").get<bool>() : h.active(path);
      if (e == 6) continue;  // the enter button comes and goes with the cars in reach
      all &= on;
      none &= !on;
    }
    EXPECT_TRUE(all || none) << "the controls are half shown";
    return all;
  }
  // Runs until the goal's collider says the contact happened; its scene time.
  double until(const std::function<bool()>& contact) {
    EXPECT_TRUE(h.run_until(contact, 8.0)) << "no contact";
    return h.engine().scene_time();
  }
  // Takes the car standing ahead of the hero by the enter/exit key.
  void get_in(engine::Object& car) {
    hero_->set_position(car.position() - car.forward() * 4.2f + glm::vec3(0, 0.3f, 0));
    hero_->set_rotation(car.rotation());
    h.frames(2);
    h.cmd("key tap f");
    h.frames(2);
  }
  // Stands the car 14 m short of the goal, on its north or south side (the
  // side open to a street), facing it, and drives into it.
  void drive_into(engine::Object& car, const std::string& goal, bool from_north) {
    const glm::vec3 at = h.object(goal).position();
    car.set_position(at + glm::vec3(0, 0, from_north ? 14.0f : -14.0f));
    car.set_rotation(engine::quat_from_euler({0, from_north ? 180.0f : 0.0f, 0}));
    auto& body = *car.get<engine::Rigidbody>();
    body.velocity = body.angularVelocity = glm::vec3(0.0f);
    h.cmd("key down w");
  }
  float fade_of(const std::string& path) { return h.component<fadeing>(path).opacity(); }

  Harness h;
  engine::Object* hero_ = nullptr;
  double start_ = 0.0;
};

struct Line {
  double at;
  const char* text;
};

TEST_F(CarMissionTest, MissionThreeFromTheBinocularsToTheStolenCarsDropOff) {
  h.set_store("TotalCash", 250);
  open_mission(3);
  // The opening: Mr Jones through the binoculars.
  EXPECT_FALSE(h.component<engine::Button>("/HUD/Controls/AimButton/Lock").interactable);
  EXPECT_FALSE(cash_shown());
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(h.active(std::string(kM3) + "/Binoculors"));
  EXPECT_TRUE(h.active(std::string(kM3) + "/Street/CameraAnimation"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(hud_shown());
  const Line lines[] = {
      {0.1, "Mr Jones : There is a blue Muscle car parked in 24 lane street West... Go and steal the car"},
      {6.9, "Mr Jones : There is a blue Muscle car parked in 24 lane street West... Go and steal the car"},
      {7.1, "Sheikh : Do i look like a thief???"},
      {11.1, "Mr Jones : Well !!! No,But thats part of the business"},
      {15.1, "Mr jones : Once you'r in there's no way out...."},
      {19.1, "Mr jones : Now Hurry up !!! We dont have all day ...."},
      {23.1, "Sheikh : Huhhh !!! Yeah Right..."},
      {27.9, "Sheikh : Huhhh !!! Yeah Right..."},
      {28.1, ""},
  };
  for (const Line& l : lines) {
    run_to(start_, l.at);
    EXPECT_EQ(subtitle(), l.text) << "at " << l.at;
  }
  EXPECT_GT(fade_of("/Fade"), 0.9f);  // the fade-out from 25 s
  // 28 s: free play, behind the new fader.
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active(std::string(kM3) + "/Street/Arrow"));
  EXPECT_TRUE(h.active(std::string(kM3) + "/Street/Blip"));
  EXPECT_TRUE(h.active(std::string(kM3) + "/Street/Fade"));
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_FALSE(h.active(std::string(kM3) + "/Street/CameraAnimation"));
  EXPECT_FALSE(h.active(std::string(kM3) + "/Binoculors"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(hero_->active());
  EXPECT_TRUE(cash_shown());
  EXPECT_TRUE(hud_shown());
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = 250");

  // The pick-up: he walks onto the plate round the car, once.
  engine::Object& car = h.object(std::string(kM3) + "/Street/MuscleCar");
  const std::string pickup = std::string(kM3) + "/Street/Pickup";
  hero_->set_position(car.position() + glm::vec3(-2.5f, 0.3f, -3.0f));
  until([&] { return !h.value("enabled " + pickup + ":BoxCollider").get<bool>(); });
  EXPECT_FALSE(h.exists(std::string(kM3) + "/Street/Blip"));
  EXPECT_TRUE(h.active(std::string(kM3) + "/Mall/Blip2"));
  EXPECT_FALSE(h.active(std::string(kM3) + "/Street/Arrow"));

  // He takes the car and drives it into the drop-off.
  h.run(0.5);
  get_in(car);
  ASSERT_TRUE(car.get<EnterExitCar>()->isPlayerIn);
  EXPECT_EQ(car.tag(), "c1");
  const std::string drop = std::string(kM3) + "/Mall/DropOff";
  drive_into(car, drop, true);  // the loading yard opens to the north, behind the mall
  const double t0 = until([&] { return !h.value("enabled " + drop + ":BoxCollider").get<bool>(); });
  h.cmd("key up w");
  EXPECT_TRUE(h.value("get " + drop + ":BoxCollider.isTrigger").get<bool>());
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(cash_shown());
  EXPECT_FALSE(hud_shown());
  for (const char* cone : {"Cone1", "Cone2", "Cone3", "Cone4", "Cone5", "Cone6"})
    EXPECT_FALSE(h.active(drop + "/" + cone)) << cone;

  run_to(t0, 1.9);
  EXPECT_FALSE(h.active(std::string(kM3) + "/Mall/CameraAnimation"));
  run_to(t0, 2.1);
  EXPECT_TRUE(h.active(std::string(kM3) + "/Mall/CameraAnimation"));
  EXPECT_TRUE(h.active(std::string(kM3) + "/Mall/Fade"));
  EXPECT_FALSE(h.active(std::string(kM3) + "/Street/Fade"));
  EXPECT_FALSE(car.active());
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  run_to(t0, 6.9);
  EXPECT_LT(fade_of(std::string(kM3) + "/Mall/Fade"), 0.1f);
  run_to(t0, 9.9);
  EXPECT_GT(fade_of(std::string(kM3) + "/Mall/Fade"), 0.9f);  // faded out from 7 s
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 250);
  run_to(t0, 10.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 3250);
  EXPECT_EQ(h.store("lev4"), 4);
}

TEST_F(CarMissionTest, MissionThreesDropOffTakesTheHeroOnFootWithoutThePickUp) {
  open_mission(3);
  run_to(start_, 28.5);
  const std::string drop = std::string(kM3) + "/Mall/DropOff";
  hero_->set_position(h.object(drop).position() + glm::vec3(0, 0.3f, 3.6f));
  hero_->set_rotation(engine::quat_from_euler({0, 180, 0}));
  h.cmd("key down s");  // he walks into it, back towards the camera behind him
  const double t0 = until([&] { return !h.value("enabled " + drop + ":BoxCollider").get<bool>(); });
  h.cmd("key up s");
  EXPECT_TRUE(h.exists(std::string(kM3) + "/Street/Blip"));  // the pick-up never ran
  run_to(t0, 2.1);
  EXPECT_FALSE(hero_->active());
  run_to(t0, 10.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 3000);
  EXPECT_EQ(h.store("lev4"), 4);
}

TEST_F(CarMissionTest, MissionFourPicksTheDealerUpByCarAndDropsHimAtTheHotel) {
  h.set_store("TotalCash", 100);
  h.set_store("CarValue", 1);  // the SUV
  open_mission(4);
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(cash_shown());
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(),
            "Dealer : Where are you Sheikh??? Come and pick me up at 22 Industrial Area, Downtown Mr Jones Will be "
            "waiting for me");
  run_to(start_, 10.9);
  EXPECT_FALSE(h.active("/PlayerCar"));
  run_to(start_, 11.1);
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active("/PlayerCar/Car2"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active(std::string(kM4) + "/Yard/Blip1"));
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(hud_shown());
  EXPECT_TRUE(cash_shown());

  // He drives his car into the yard's pick-up.
  engine::Object& car = h.object("/PlayerCar/Car2");
  get_in(car);
  ASSERT_TRUE(car.get<EnterExitCarPersonal>()->isPlayerIn);
  const std::string pickup = std::string(kM4) + "/Yard/Pickup";
  drive_into(car, pickup, true);  // in from Main Boulevard
  const double t0 = until([&] { return h.value("get " + pickup + ":BoxCollider.isTrigger").get<bool>(); });
  h.cmd("key up w");
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.exists(std::string(kM4) + "/Yard/Blip1"));
  EXPECT_FALSE(hud_shown());
  EXPECT_FALSE(cash_shown());

  struct Moment {
    double at;
    const char* shown;
    const char* hidden;
  };
  const std::string yard = std::string(kM4) + "/Yard";
  const Moment moments[] = {
      {2.9, "/Fade", "/Missions/Mission4/Yard/CameraAnimation"},
      {3.1, "/Missions/Mission4/Yard/CameraAnimation", "/Fade"},
      {3.1, "/Missions/Mission4/Yard/View1/Fade", "/Missions/Mission4/Yard/CameraAnimation/c2"},
      {7.4, "/Missions/Mission4/Yard/CameraAnimation/c1", "/Missions/Mission4/Yard/View2/Fade"},
      {7.6, "/Missions/Mission4/Yard/CameraAnimation/c2", "/Missions/Mission4/Yard/CameraAnimation/c1"},
      {7.6, "/Missions/Mission4/Yard/View2/Fade", "/Missions/Mission4/Yard/View1/Fade"},
      {15.9, "/Missions/Mission4/Yard/Client", "/Missions/Mission4/SittingDealer"},
      {16.1, "/Missions/Mission4/SittingDealer", "/Missions/Mission4/Yard/Client"},
      {16.1, "/Missions/Mission4/Drive/Fade", "/Missions/Mission4/Yard/View2/Fade"},
      {16.1, "/Missions/Mission4/Hotel/Blip2", "/Missions/Mission4/Yard/CameraAnimation"},
  };
  for (const Moment& m : moments) {
    run_to(t0, m.at);
    EXPECT_FALSE(h.active(m.hidden)) << m.hidden << " at " << m.at;
    EXPECT_TRUE(h.active(m.shown)) << m.shown << " at " << m.at;
  }
  // The dealer walked 0.02 m a frame from 7.5 s to 16 s.
  EXPECT_FALSE(h.value("get " + yard + "/Pickup:Level4.walk").is_null());
  EXPECT_TRUE(h.value("get " + yard + "/Pickup:Level4.walk").get<bool>());
  EXPECT_EQ(h.value("get " + yard + "/Client:Animation.clip"), "walk");
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(hud_shown());
  EXPECT_TRUE(cash_shown());
  // He came by car: he is back in his seat, not stood in the car's body.
  EXPECT_FALSE(hero_->active());
  EXPECT_TRUE(car.get<EnterExitCarPersonal>()->isPlayerIn);
  EXPECT_TRUE(h.active("/CarCamera"));
  // The dealer rides in the car's passenger seat.
  engine::Object& dealer = h.object(std::string(kM4) + "/SittingDealer");
  h.frames(1);
  EXPECT_LT(glm::length(dealer.position() - car.position()), 1.5f);

  // On to the hotel.
  const std::string drop = std::string(kM4) + "/Hotel/DropOff";
  drive_into(car, drop, false);  // up to the hotel's front
  const double td = until([&] { return !h.active("/PlayerCar"); });
  h.cmd("key up w");
  EXPECT_FALSE(h.active("/HUD"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(cash_shown());
  EXPECT_FALSE(h.value("get " + drop + ":BoxCollider.isTrigger").get<bool>());  // it stays solid
  EXPECT_FALSE(h.active("/HUD/PauseButton"));
  run_to(td, 2.9);
  EXPECT_FALSE(h.active(std::string(kM4) + "/Hotel/CameraAnimation"));
  run_to(td, 3.1);
  EXPECT_TRUE(h.active(std::string(kM4) + "/Hotel/CameraAnimation"));
  EXPECT_TRUE(h.active(std::string(kM4) + "/Hotel/Fade"));
  EXPECT_FALSE(h.active(std::string(kM4) + "/Drive/Fade"));
  EXPECT_EQ(h.value("get " + std::string(kM4) + "/Hotel/CameraAnimation/Sheikh:Animator.flags"),
            nlohmann::json::parse(R"(["talk"])"));
  run_to(td, 13.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 100);
  run_to(td, 14.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 2100);
  EXPECT_EQ(h.store("lev5"), 5);
}

TEST_F(CarMissionTest, MissionFoursDealerWalksAFixedStepEachFrameAndAHeroOnFootComesBack) {
  open_mission(4);
  run_to(start_, 11.5);
  const std::string pickup = std::string(kM4) + "/Yard/Pickup";
  hero_->set_position(h.object(pickup).position() + glm::vec3(0, 0.3f, 3.2f));
  h.cmd("key down s");
  const double t0 = until([&] { return h.value("get " + pickup + ":BoxCollider.isTrigger").get<bool>(); });
  h.cmd("key up s");
  run_to(t0, 3.1);
  EXPECT_FALSE(hero_->active());
  engine::Object& client = h.object(std::string(kM4) + "/Yard/Client");
  run_to(t0, 7.6);
  const glm::vec3 from = client.position();
  h.frames(60);
  EXPECT_NEAR(glm::length(client.position() - from), 60 * 0.02f, 1e-3f);
  EXPECT_NEAR(glm::dot(glm::normalize(client.position() - from), client.forward()), 1.0f, 1e-4f);
  run_to(t0, 16.1);
  EXPECT_TRUE(hero_->active());  // on foot he stands where he was
  // The pick-up ran once: walking through it again hides nothing.
  hero_->set_position(h.object(pickup).position() + glm::vec3(0, 0.3f, 0));
  h.run(0.5);
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(cash_shown());
}

}  // namespace
}  // namespace test
