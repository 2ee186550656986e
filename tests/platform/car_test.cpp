// The vehicle package on a flat ground: the car controller's pedals, gears,
// reverse, steering, weight transfer, engine and control flags and engine
// sound; the driving controls from touch, keys and a game controller; the
// car camera's views and counter; the dashboard; the wheel models.
#include "engine/audio.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"
#include "engine/ui.h"
#include "platform/car_camera.h"
#include "platform/car_controller.h"
#include "platform/dashboard.h"
#include "platform/vehicle_canvas.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace test {
namespace {

using platform::CarController;

constexpr const char* kCar = "/Car";

class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.engine().input().clear();
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Ground", "position": [0, -1, 0], "components": [ { "type": "BoxCollider", "size": [3000, 2, 3000] } ] },
      { "include": "scene1/driving.json" },
      { "prefab": "drive_coupe", "name": "Car", "position": [0, 0, -1000] } ] })");
    h.run(0.5);  // it settles on its springs
  }
  CarController& car() { return h.component<CarController>(kCar); }
  engine::Object& body() { return h.object(kCar); }
  // The driver is in: the controller on, the controls his, the engine running.
  void take_wheel() {
    car().set_enabled(true);
    car().canControl = true;
    car().StartEngine();
  }
  void hold(const std::string& key, double seconds) {
    h.cmd("key down " + key);
    h.run(seconds);
    h.cmd("key up " + key);
  }
  float yaw() { return glm::degrees(std::atan2(body().forward().x, body().forward().z)); }
  float kmh() { return car().speed; }

  Harness h;
};

TEST_F(CarTest, ThePedalsDriveBrakeAndReverseThroughTheGears) {
  EXPECT_NEAR(body().position().y, 0.0f, 0.01f);
  take_wheel();
  h.run(0.1);
  EXPECT_EQ(car().gear, 0);  // standing, no pedal: neutral
  EXPECT_NEAR(car().rpm, car().idleRpm, 1.0f);

  h.cmd("key down w");
  h.run(2.0);
  EXPECT_GT(kmh(), 30.0f);
  EXPECT_EQ(car().gear, 1);
  h.run(4.0);
  EXPECT_GT(kmh(), 80.0f);
  EXPECT_GE(car().gear, 3);
  EXPECT_GT(car().rpm, car().idleRpm);
  h.cmd("key up w");
  EXPECT_NEAR(body().position().x, 0.0f, 0.2f);  // straight ahead
  EXPECT_NEAR(body().position().y, 0.0f, 0.05f);

  // Full brakes: about 1 g, to a standstill in a few seconds.
  const float z0 = body().position().z;
  h.cmd("key down s");
  ASSERT_TRUE(h.run_until([&] { return kmh() < 1.0f; }, 4.0));
  EXPECT_LT(body().position().z - z0, 45.0f);
  // Held on, the brake pedal of a car that stands reverses it.
  h.run(2.0);
  EXPECT_LT(kmh(), -5.0f);
  EXPECT_GE(kmh(), -car().reverseSpeed - 1.0f);
  EXPECT_EQ(car().gear, -1);
  h.cmd("key up s");
  // No pedal: it rolls to a stop and stands.
  ASSERT_TRUE(h.run_until([&] { return std::abs(kmh()) < 0.5f; }, 8.0));
  const glm::vec3 parked = body().position();
  h.run(2.0);
  EXPECT_LT(glm::length(body().position() - parked), 0.05f);
}

TEST_F(CarTest, WithTheEngineOffOrTheControlsNotItsOwnTheCarDoesNotDrive) {
  struct Case {
    bool engine, control;
    bool drives;
  };
  for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    SetUp();
    car().set_enabled(true);
    car().engineRunning = c.engine;
    car().canControl = c.control;
    const float z0 = body().position().z;
    hold("w", 2.0);
    EXPECT_EQ(body().position().z - z0 > 5.0f, c.drives) << c.engine << c.control;
  }
  // The message starts the engine.
  car().engineRunning = false;
  h.engine().send_message(body(), "StartEngine");
  EXPECT_TRUE(car().engineRunning);
}

TEST_F(CarTest, SteeringTurnsTheWayItIsPushedAndNarrowsWithSpeed) {
  EXPECT_FLOAT_EQ(car().steer_limit(0.0f), car().maxSteerAngle);
  EXPECT_NEAR(car().steer_limit(100.0f / 3.6f), car().steerAngleAt100, 0.01f);
  take_wheel();
  // Slow, full right: a tight circle to the right (+x is right of +z).
  h.cmd("key down w");
  ASSERT_TRUE(h.run_until([&] { return kmh() > 20.0f; }, 3.0));
  h.cmd("key up w");
  const float before = yaw();
  hold("d", 0.5);
  const float slow_turn = std::remainder(yaw() - before, 360.0f);
  EXPECT_GT(slow_turn, 10.0f);
  EXPECT_GT(body().position().x, 0.0f);

  // Fast: the same push turns the wheels less, and the car leans out of the turn.
  SetUp();
  take_wheel();
  h.cmd("key down w");
  ASSERT_TRUE(h.run_until([&] { return kmh() > 100.0f; }, 12.0));
  const float fast_before = yaw();
  h.cmd("key down d");
  h.run(0.6);
  const glm::vec3 f = body().forward();
  const glm::vec3 level_right = glm::normalize(glm::vec3(f.z, 0.0f, -f.x));
  const float lean = glm::dot(body().up(), level_right);  // the top tips to the left, out of the turn
  hold("d", 0.0);
  const float fast_turn = std::remainder(yaw() - fast_before, 360.0f);
  EXPECT_GT(fast_turn, 3.0f);
  EXPECT_LT(lean, -0.01f);
  EXPECT_GT(body().up().y, 0.99f);  // leaning, never tipping
}

TEST_F(CarTest, TheNoseDipsUnderBrakingAndRisesUnderPower) {
  take_wheel();
  h.cmd("key down w");
  h.run(0.5);
  EXPECT_GT(body().forward().y, 0.001f);  // squat under power
  ASSERT_TRUE(h.run_until([&] { return kmh() > 90.0f; }, 10.0));
  h.cmd("key up w");
  h.cmd("key down s");
  h.run(0.5);
  EXPECT_LT(body().forward().y, -0.01f);  // nose down
  h.cmd("key up s");
}

TEST_F(CarTest, TheHandbrakeSlowsTheCarAndLetsItsRearSlideRound) {
  take_wheel();
  h.cmd("key down w");
  ASSERT_TRUE(h.run_until([&] { return kmh() > 60.0f; }, 6.0));
  h.cmd("key up w");
  // A plain turn first, then the same with the handbrake pulled: it turns further.
  const float start = yaw();
  hold("d", 0.7);
  const float plain = std::remainder(yaw() - start, 360.0f);
  SetUp();
  take_wheel();
  h.cmd("key down w");
  ASSERT_TRUE(h.run_until([&] { return kmh() > 60.0f; }, 6.0));
  h.cmd("key up w");
  const float start2 = yaw();
  const float v0 = kmh();
  h.cmd("key down space");
  hold("d", 0.7);
  h.cmd("key up space");
  EXPECT_GT(std::remainder(yaw() - start2, 360.0f), plain + 5.0f);
  EXPECT_LT(kmh(), v0 - 6.0f);
}

TEST_F(CarTest, TheEngineIsHeardOnlyInTheDrivenCarAtAPitchThatFollowsTheRevs) {
  auto& sound = h.component<engine::AudioSource>(kCar);
  h.run(0.2);
  EXPECT_FALSE(sound.playing());
  car().set_enabled(true);
  car().canControl = true;
  h.run(0.2);
  EXPECT_FALSE(sound.playing());  // engine off
  car().StartEngine();
  h.run(0.2);
  EXPECT_TRUE(sound.playing());
  const float idle = sound.pitch;
  hold("w", 1.5);
  EXPECT_GT(sound.pitch, idle + 0.2f);
  car().canControl = false;
  h.run(0.1);
  EXPECT_FALSE(sound.playing());
}

// Touch works while the canvas is shown; keys and a game controller always,
// since a car taken by the key leaves the canvas hidden.
TEST_F(CarTest, TheDrivingControlsReadTouchKeysAndTheGameController) {
  struct Case {
    const char* what;
    std::function<void()> act;
    float throttle, brake, steer;
    bool handbrake;
  };
  auto axis = [&](const char* name, float v) { return [&, name, v] { h.engine().input().feed_axis(name, v); }; };
  auto key = [&](const char* name) { return [&, name] { h.cmd(std::string("key down ") + name); }; };
  auto press = [&](const char* button) {
    return [&, button] {
      h.object("/VehicleCanvas").set_active(true);
      h.cmd(std::string("down /VehicleCanvas/") + button);
    };
  };
  const Case cases[] = {
      {"nothing", [] {}, 0, 0, 0, false},
      {"W", key("w"), 1, 0, 0, false},
      {"down arrow", key("down"), 0, 1, 0, false},
      {"A", key("a"), 0, 0, -1, false},
      {"right arrow", key("right"), 0, 0, 1, false},
      {"space", key("space"), 0, 0, 0, true},
      {"gas pedal", press("Gas"), 1, 0, 0, false},
      {"brake pedal", press("Brake"), 0, 1, 0, false},
      {"left button", press("SteerLeft"), 0, 0, -1, false},
      {"right button", press("SteerRight"), 0, 0, 1, false},
      {"handbrake button", press("Handbrake"), 0, 0, 0, true},
      {"right trigger half way", axis("pad righttrigger", 0.5f), 0.5f, 0, 0, false},
      {"left trigger", axis("pad lefttrigger", 1.0f), 0, 1, 0, false},
      {"stick in its dead zone", axis("pad leftx", 0.1f), 0, 0, 0, false},
      {"stick full left", axis("pad leftx", -1.0f), 0, 0, -1, false},
      {"pad B", key("pad b"), 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    auto& fresh = h.component<platform::VehicleCanvas>("/VehicleCanvas");
    c.act();
    h.frames(1);
    const platform::DriveCommand d = fresh.controls();
    EXPECT_FLOAT_EQ(d.throttle, c.throttle) << c.what;
    EXPECT_FLOAT_EQ(d.brake, c.brake) << c.what;
    EXPECT_NEAR(d.steer, c.steer, 1e-5f) << c.what;
    EXPECT_EQ(d.handbrake, c.handbrake) << c.what;
  }

  // A pedal held as the canvas hides is let go.
  SetUp();
  h.object("/VehicleCanvas").set_active(true);
  h.cmd("down /VehicleCanvas/Gas");
  h.frames(1);
  h.object("/VehicleCanvas").set_active(false);
  h.object("/VehicleCanvas").set_active(true);
  EXPECT_EQ(h.component<platform::VehicleCanvas>("/VehicleCanvas").controls().throttle, 0.0f);
}

TEST_F(CarTest, TheGasPedalOnTheScreenDrivesTheCar) {
  take_wheel();
  h.object("/VehicleCanvas").set_active(true);
  h.cmd("down /VehicleCanvas/Gas");
  h.cmd("down /VehicleCanvas/SteerRight");
  h.run(2.0);
  EXPECT_GT(kmh(), 20.0f);
  EXPECT_GT(body().position().x, 0.5f);
  h.cmd("up /VehicleCanvas/Gas");
  h.cmd("up /VehicleCanvas/SteerRight");
}

TEST_F(CarTest, TheCarCameraCountsItsViewsRoundAndFollowsItsCar) {
  auto& cam = h.component<platform::CarCamera>("/CarCamera");
  h.object("/CarCamera").set_active(true);
  // As getting in does: the counter at 10, one change, and the first view.
  cam.mode = 10;
  cam.change_mode();
  EXPECT_EQ(cam.mode, 0);
  EXPECT_EQ(cam.view(), platform::CarView::Chase);
  for (int expected : {1, 2, 3, 0, 1}) {
    cam.change_mode();
    EXPECT_EQ(cam.mode, expected);
  }
  cam.mode = 3;
  h.cmd("key tap c");
  h.frames(2);
  EXPECT_EQ(cam.mode, 0);
  h.object("/VehicleCanvas").set_active(true);
  h.press("/VehicleCanvas/CameraButton");
  EXPECT_EQ(cam.mode, 1);
  cam.mode = 0;

  cam.follow(&body());
  h.frames(2);
  const engine::Object& eye = h.object("/CarCamera");
  const glm::vec3 offset = eye.position() - body().position();
  EXPECT_LT(glm::dot(offset, body().forward()), -4.0f);  // behind
  EXPECT_GT(offset.y, 1.0f);                             // and above
  EXPECT_GT(glm::dot(eye.forward(), body().forward()), 0.9f);

  // The hood view sits at the car's HoodCam while that is shown.
  engine::Object& mount = *body().child("HoodCam");  // the coupe's own
  cam.mode = 0;
  cam.change_mode();
  EXPECT_EQ(cam.view(), platform::CarView::Hood);
  h.frames(1);
  EXPECT_LT(glm::length(eye.position() - mount.position()), 1e-3f);
  // The far view is farther than the chase view.
  cam.mode = 2;
  cam.change_mode();
  h.frames(1);
  EXPECT_GT(glm::length(eye.position() - body().position()), glm::length(offset) + 3.0f);
}

// A drag on the driving controls' look area turns the chase view round the
// car; left alone a moment, the view swings back behind it.
TEST_F(CarTest, ADragLooksRoundTheCarAndTheViewSwingsBackBehindItAfterAMoment) {
  auto& cam = h.component<platform::CarCamera>("/CarCamera");
  h.object("/CarCamera").set_active(true);
  h.object("/VehicleCanvas").set_active(true);
  cam.follow(&body());
  h.frames(2);
  const engine::Object& eye = h.object("/CarCamera");
  auto side = [&] { return glm::dot(glm::normalize(eye.position() - body().position()), body().right()); };
  EXPECT_NEAR(side(), 0.0f, 0.05f) << "behind";
  // 300 reference pixels to the right on the look area: a quarter turn.
  h.cmd("touch begin 1 700 300");
  h.frames(1);
  h.cmd("touch move 1 1000 300");
  h.frames(1);
  h.cmd("touch end 1");
  h.frames(1);
  EXPECT_NEAR(cam.look_offset(), 90.0f, 0.5f);
  EXPECT_LT(side(), -0.8f) << "the view looks at the car from its left";
  h.run(1.0);
  EXPECT_NEAR(cam.look_offset(), 90.0f, 0.5f) << "not before the moment is up";
  h.run(3.0);
  EXPECT_LT(std::abs(cam.look_offset()), 5.0f);
  EXPECT_NEAR(side(), 0.0f, 0.1f) << "behind the car again";
  // A drag that starts on a driving button is no look.
  const glm::vec2 gas = engine::screen_rect(h.object("/VehicleCanvas/Gas"), 1280, 720)->center();
  h.cmd("touch begin 2 " + std::to_string(gas.x) + " " + std::to_string(gas.y));
  h.frames(1);
  h.cmd("touch move 2 " + std::to_string(gas.x - 300) + " " + std::to_string(gas.y));
  h.frames(1);
  h.cmd("touch end 2");
  h.frames(1);
  EXPECT_LT(std::abs(cam.look_offset()), 5.0f);
}

TEST_F(CarTest, TheDashboardShowsTheSpeedAndGearOfTheCarItDisplays) {
  h.object("/Dashboard").set_active(true);
  auto& dash = h.component<platform::Dashboard>("/Dashboard");
  dash.display(car());
  take_wheel();
  h.frames(2);
  EXPECT_EQ(h.text("/Dashboard/Speed"), "0");
  EXPECT_EQ(h.text("/Dashboard/Gear"), "N");
  hold("w", 2.0);
  EXPECT_EQ(h.text("/Dashboard/Speed"), std::to_string(static_cast<int>(std::lround(car().speed))));
  EXPECT_EQ(h.text("/Dashboard/Gear"), "1");
  h.cmd("key down s");
  ASSERT_TRUE(h.run_until([&] { return car().speed < -3.0f; }, 8.0));
  h.frames(1);
  EXPECT_EQ(h.text("/Dashboard/Gear"), "R");
  EXPECT_EQ(h.text("/Dashboard/Speed"), std::to_string(static_cast<int>(std::lround(-car().speed))));
  // Its car hidden (a cut-scene), the dial shows nothing; back, it shows again.
  body().set_active(false);
  h.frames(1);
  EXPECT_FALSE(h.active("/Dashboard/Speed"));
  EXPECT_FALSE(h.value("enabled /Dashboard:Image").get<bool>());
  body().set_active(true);
  h.frames(1);
  EXPECT_TRUE(h.active("/Dashboard/Speed"));
  EXPECT_TRUE(h.value("enabled /Dashboard:Image").get<bool>());
}

TEST_F(CarTest, TheWheelModelsStandAtTheWheelsAndTheFrontOnesSteer) {
  take_wheel();
  h.cmd("key down a");
  h.run(0.5);
  for (int i = 0; i < 4; ++i) {
    const char* names[] = {"FL", "FR", "RL", "RR"};
    const engine::Object& wheel = h.object(std::string("/Car/Wheels/") + names[i]);
    EXPECT_LT(glm::length(wheel.position() - car().wheel_position(i)), 1e-3f) << names[i];
  }
  const engine::Object& front = h.object("/Car/Wheels/FL");
  const engine::Object& rear = h.object("/Car/Wheels/RL");
  // The front wheel's axle has turned with the steering; the rear's has not.
  EXPECT_LT(glm::dot(front.right(), body().right()), 0.95f);
  EXPECT_GT(glm::dot(rear.right(), body().right()), 0.999f);
  h.cmd("key up a");
}

}  // namespace
}  // namespace test
