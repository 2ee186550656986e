// The raycast car: a box chassis on four wheel rays drives forward under
// engine force, and survives its chassis leaving the world and coming back.
#include "engine/physics/vehicle.h"
#include "tests/engine/physics/physics_fixture.h"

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
