// The raycast car: a box chassis on four wheel rays drives forward under
// engine force, and survives its chassis leaving the world and coming back.
#include "engine/physics/vehicle.h"
#include "tests/engine/physics/physics_fixture.h"

#include <algorithm>

namespace test {
namespace {

using PhysicsVehicle = PhysicsTest;

TEST_F(PhysicsVehicle, ABoxChassisOnFourWheelsDrivesForwardUnderEngineForce) {
  open("[" + ground() + R"(,
    { "name": "Car", "position": [0, 1.2, 0], "components": [
      { "type": "Rigidbody", "mass": 800 }, { "type": "BoxCollider", "size": [1.8, 0.6, 4] } ] } ])");
  engine::RaycastCar& car = world().add_vehicle(body("/Car"));
  for (float x : {-0.8f, 0.8f})
    for (float z : {-1.4f, 1.4f}) {
      engine::WheelSetup w;
      w.connection = {x, -0.2f, z};
      w.front = z > 0;
      car.add_wheel(w);
    }
  h->run(1.0);  // settles on its springs
  ASSERT_TRUE(car.attached());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(car.wheel_on_ground(i)) << i;
  EXPECT_NEAR(car.forward_speed(), 0.0f, 0.05f);
  EXPECT_NEAR(object("/Car").position().z, 0.0f, 0.05f);

  for (int i : {0, 2}) car.set_engine_force(i, 1500);  // the rear wheels
  h->run(2.0);
  EXPECT_GT(car.forward_speed(), 2.0f);
  EXPECT_GT(object("/Car").position().z, 2.0f);
  EXPECT_NEAR(object("/Car").position().x, 0.0f, 0.1f);
  EXPECT_GT(object("/Car").position().y, 0.5f);  // still on its wheels

  // Hidden and shown again, the car comes back with its settings.
  object("/Car").set_active(false);
  h->frames(1);
  EXPECT_FALSE(car.attached());
  object("/Car").set_active(true);
  const float z = object("/Car").position().z;
  h->run(1.0);
  EXPECT_TRUE(car.attached());
  EXPECT_GT(object("/Car").position().z, z + 1.0f);
  world().remove_vehicle(car);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// A car as the city has them: centre of mass on the ground between the
// wheels. It sits at its ride height anywhere on a big ground and stays level
// and on its wheels at 150 km/h.
TEST_F(PhysicsVehicle, ALowCarSitsLevelAnywhereAndHoldsTheRoadAtSpeed) {
  open(R"([ { "name": "Ground", "position": [0, -1, 0], "components": [ { "type": "BoxCollider", "size": [2000, 2, 2000] } ] },
            { "name": "Car", "position": [0, 0, -600], "components": [
              { "type": "Rigidbody", "mass": 1350 }, { "type": "BoxCollider", "size": [1.9, 0.9, 4.4], "center": [0, 0.85, 0] } ] } ])");
  engine::RaycastCar& car = world().add_vehicle(body("/Car"));
  car.tuning.suspension_stiffness = 30.0f;
  for (float x : {-0.86f, 0.86f})
    for (float z : {1.38f, -1.38f}) {
      engine::WheelSetup w;
      w.connection = {x, 0.578f, z};  // wheel centres 0.36 up once the springs carry the car
      w.front = z > 0;
      w.radius = 0.36f;
      car.add_wheel(w);
    }
  h->run(1.0);
  EXPECT_NEAR(object("/Car").position().y, 0.0f, 0.01f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(car.wheel_position(i).y, 0.36f, 0.01f) << i;
    EXPECT_TRUE(car.wheel_on_ground(i)) << i << ": reading a wheel's pose keeps its contact";
  }
  for (int i : {1, 3}) car.set_engine_force(i, 4000);  // the rear wheels
  float lowest = 1.0f, most_tilt = 0.0f;
  while (car.forward_speed() < 150.0f / 3.6f && h->engine().scene_time() < 40.0) {
    h->frames(1);
    lowest = std::min(lowest, object("/Car").position().y);
    most_tilt = std::max(most_tilt, 1.0f - object("/Car").up().y);
  }
  EXPECT_GE(car.forward_speed(), 150.0f / 3.6f);
  EXPECT_GT(object("/Car").position().z, -500.0f);  // it drove a long way, far from the ground's middle
  EXPECT_NEAR(object("/Car").position().x, 0.0f, 0.1f);
  EXPECT_GT(lowest, -0.03f);
  EXPECT_LT(most_tilt, 1e-3f);
  world().remove_vehicle(car);
}

}  // namespace
}  // namespace test
