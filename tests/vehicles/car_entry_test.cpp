// Car entry and exit on the real mission scene: the player's garage car
// taken by the enter button and by the key, driven by the controls along the
// street, the entry lock, leaving by the exit button (also during the lock)
// and by the key, the get-out position.
#include "engine/ui.h"
#include "platform/car_camera.h"
#include "platform/car_controller.h"
#include "tests/support/harness.h"
#include "vehicles/enter_exit.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

constexpr const char* kHero = "/3rdPersonController";
constexpr const char* kCar = "/PlayerCar/Car1";
constexpr const char* kSeated = "/PlayerCar/Car1/3rdPersonController";

class CarEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.set_store("Levelnumber", 0);
    h.load("Scene1");
    h.frames(2);
    hero_ = &h.object(kHero);  // seated, he is the car's child: paths change, the object does not
  }
  // Puts the hero `gap` metres behind the car, facing it.
  void stand_behind(const std::string& car, float gap) {
    engine::Object& c = h.object(car);
    engine::Object& hero = *hero_;
    hero.set_position(c.position() - c.forward() * (2.3f + gap) + glm::vec3(0, 0.05f, 0));
    hero.set_rotation(c.rotation());
    h.frames(2);
  }
  EnterExitCarPersonal& side() { return h.component<EnterExitCarPersonal>(kCar); }
  EnterExitPlayer& player() { return *hero_->get<EnterExitPlayer>(); }
  platform::CarController& controller() { return h.component<platform::CarController>(kCar); }
  bool seated() { return h.exists(kSeated) && side().isPlayerIn; }

  Harness h;
  engine::Object* hero_ = nullptr;
};

TEST_F(CarEntryTest, TheKeyTakesTheHeroIntoHisCarWhichDrivesDownTheStreet) {
  stand_behind(kCar, 3.0f);
  EXPECT_TRUE(player().car_in_reach());
  EXPECT_TRUE(h.active("/HUD/Controls/EnterCarButton"));
  EXPECT_FALSE(h.active("/CarCamera"));
  h.cmd("key tap f");
  h.frames(1);
  ASSERT_TRUE(seated());
  EXPECT_FALSE(h.object(kSeated).active());  // hidden in the car
  EXPECT_TRUE(h.active("/CarCamera"));
  EXPECT_EQ(h.value("get /CarCamera:CarCamera.mode"), 0);  // the chase view
  EXPECT_EQ(h.component<platform::CarCamera>("/CarCamera").target.try_get(), &h.object(kCar));
  EXPECT_TRUE(h.value("get /PlayerCar/Car1:CarController.engineRunning").get<bool>());
  EXPECT_TRUE(h.value("get /PlayerCar/Car1:CarController.canControl").get<bool>());
  EXPECT_TRUE(h.value("enabled /PlayerCar/Car1:CarController").get<bool>());
  EXPECT_TRUE(h.active("/Dashboard"));
  // The key leaves the on-foot controls as they are.
  EXPECT_FALSE(player().issitting);
  EXPECT_FALSE(h.active("/VehicleCanvas"));

  // Down Downtown Avenue, northbound in its kerb lane.
  const glm::vec3 from = h.object(kCar).position();
  h.cmd("key down w");
  h.run(5.0);
  h.cmd("key up w");
  const glm::vec3 to = h.object(kCar).position();
  EXPECT_GT(to.z - from.z, 40.0f);
  EXPECT_NEAR(to.x, from.x, 1.0f);
  EXPECT_NEAR(to.y, 0.0f, 0.1f);
  EXPECT_GT(controller().speed, 50.0f);
  EXPECT_EQ(h.text("/Dashboard/Speed"), std::to_string(static_cast<int>(std::lround(controller().speed))));
}

TEST_F(CarEntryTest, TheEnterButtonSwapsTheControlsAndTheNextFrameWithACarAheadGetsHimIn) {
  // No car ahead: the button hides.
  hero_->set_position({-20, 0.05f, 0});
  h.frames(2);
  EXPECT_FALSE(h.active("/HUD/Controls/EnterCarButton"));

  // The tap with no car in reach swaps the controls only.
  h.object("/HUD/Controls/EnterCarButton").set_active(true);
  h.press("/HUD/Controls/EnterCarButton");
  EXPECT_TRUE(player().issitting);
  EXPECT_TRUE(h.active("/VehicleCanvas"));
  EXPECT_FALSE(h.value("enabled /HUD/Controls/Joystick:Image").get<bool>());
  for (const char* b : {"JumpButton", "RunButton", "FireButton", "EnterCarButton", "Crosshair"})
    EXPECT_FALSE(h.active(std::string("/HUD/Controls/") + b)) << b;
  EXPECT_TRUE(h.active("/HUD/Controls/LookArea"));  // entry 10 stays
  h.frames(3);
  EXPECT_FALSE(seated());
  // CROUCH, past the hidden entries, goes with JUMP: nothing of it shows or answers.
  for (const char* part : {"Button", "Image", "Text"})
    EXPECT_FALSE(h.value(std::string("enabled /HUD/Controls/CrouchButton:") + part).get<bool>()) << part;

  // Walked up to the car, he gets in on the first frame it is ahead.
  stand_behind(kCar, 2.0f);
  EXPECT_TRUE(seated());
  EXPECT_TRUE(player().issitting);

  // The gas pedal drives it.
  const float z0 = h.object(kCar).position().z;
  h.cmd("down /VehicleCanvas/Gas");
  h.run(2.0);
  h.cmd("up /VehicleCanvas/Gas");
  EXPECT_GT(h.object(kCar).position().z - z0, 8.0f);
}

TEST_F(CarEntryTest, ActInTheEntryLockChangesNothingAndExitDuringItLeavesWhenItEnds) {
  stand_behind(kCar, 2.0f);
  h.press("/HUD/Controls/EnterCarButton");
  h.frames(1);
  ASSERT_TRUE(seated());
  EXPECT_TRUE(side().locked());
  // A second Act in the lock changes nothing.
  h.engine().send_message(h.object(kCar), "Act", engine::Arg::of(*hero_));
  EXPECT_TRUE(seated());
  // The exit button at 0.3 s: the on-foot controls come back at once ...
  h.run(0.3);
  h.press("/VehicleCanvas/ExitButton");
  EXPECT_TRUE(side().isExiting);
  EXPECT_FALSE(player().issitting);
  EXPECT_FALSE(h.active("/VehicleCanvas"));
  EXPECT_TRUE(h.value("enabled /HUD/Controls/Joystick:Image").get<bool>());
  EXPECT_TRUE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_FALSE(h.value("enabled /PlayerCar/Car1:CarController").get<bool>());
  // ... and he leaves the car when the lock ends, at 1 s.
  h.run(0.5);
  EXPECT_TRUE(h.value("enabled /HUD/Controls/CrouchButton:Button").get<bool>());
  EXPECT_TRUE(seated());
  h.run(0.3);
  EXPECT_FALSE(side().isPlayerIn);
  EXPECT_TRUE(h.active(kHero));
  EXPECT_FALSE(h.active("/CarCamera"));
  EXPECT_FALSE(h.active("/Dashboard"));
  EXPECT_FALSE(controller().engineRunning);
  EXPECT_FALSE(controller().canControl);
  // He stands 3 m to the car's left, facing the way it points; the car stays.
  engine::Object& car = h.object(kCar);
  const glm::vec3 off = hero_->position() - car.position();
  EXPECT_NEAR(glm::dot(off, car.right()), -3.0f, 0.05f);
  EXPECT_NEAR(glm::dot(off, car.forward()), 0.0f, 0.05f);
  EXPECT_GT(glm::dot(hero_->forward(), car.forward()), 0.99f);
  EXPECT_TRUE(h.exists("/PlayerCar/Car1/Get Out Position"));
  h.run(1.0);
  EXPECT_FALSE(side().isExiting);  // cleared 1 s after the tap
  h.run(2.0);
  EXPECT_TRUE(h.exists(kCar));

  // In again, and out by the key: the key alone, the controls as they were.
  stand_behind(kCar, 2.0f);
  h.cmd("key tap f");
  h.frames(1);
  ASSERT_TRUE(seated());
  EXPECT_TRUE(h.value("enabled /PlayerCar/Car1:CarController").get<bool>());
  h.cmd("key tap f");  // within the lock: nothing
  h.frames(2);
  EXPECT_TRUE(seated());
  h.run(1.0);
  h.cmd("key tap f");
  h.frames(1);
  EXPECT_FALSE(side().isPlayerIn);
  EXPECT_TRUE(h.active(kHero));
  EXPECT_FALSE(h.active("/CarCamera"));
  EXPECT_TRUE(h.value("enabled /PlayerCar/Car1:CarController").get<bool>());  // the key leaves it on
  EXPECT_FALSE(controller().canControl);
}

}  // namespace
}  // namespace test
