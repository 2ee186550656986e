// The later missions' movers and effects on small inline scenes: a mover
// paced by its quarry, and a blast that burns out and goes off again when
// shown again.
#include "engine/visual.h"
#include "missions/framework/route_follower.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace test {
namespace {

TEST(RouteFollowerTest, ItKeepsBehindItsQuarryAndOvertakesItWhenItStops) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Car", "position": [0, 0, 30] },
    { "name": "Heli", "position": [0, 18, 0], "components": [
      { "type": "RouteFollower", "quarry": "/Car", "behind": 20, "speed": 5, "maxSpeed": 30,
        "points": [[0, 18, 0], [0, 18, 200], [100, 18, 200]] } ] } ] })");
  auto& heli = h.component<mission::RouteFollower>("/Heli");
  engine::Object& car = h.object("/Car");
  // The car drives north at 12 m/s for 10 s: the helicopter closes up and stays 20 m back.
  for (int i = 0; i < 600; ++i) {
    car.translate({0, 0, 12.0f / 60.0f});
    h.frames(1);
  }
  EXPECT_NEAR(car.position().z - h.object("/Heli").position().z, 20.0f, 1.0f);
  EXPECT_FLOAT_EQ(h.object("/Heli").position().y, 18.0f);
  EXPECT_GT(h.object("/Heli").forward().z, 0.99f);
  // The car stops at z = 150: the helicopter flies on at its own speed,
  // over the car, round the corner and to the end of its line.
  h.run(10);
  EXPECT_GT(h.object("/Heli").position().z, car.position().z);
  h.run(30);
  EXPECT_TRUE(heli.arrived());
  EXPECT_LT(glm::length(h.object("/Heli").position() - glm::vec3(100, 18, 200)), 0.01f);
  EXPECT_GT(h.object("/Heli").forward().x, 0.99f);
}

TEST(EffectTest, ABlastBurnsOutAndGoesOffAgainWhenShownAgain) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Blast", "components": [ { "type": "Fireball", "size": 8, "grow": 0.4, "fade": 1.0 } ] } ] })");
  auto ball = [&] { return h.object("/Blast").get<engine::Shape>(); };
  h.run(0.4);
  EXPECT_NEAR(ball()->size.x, 8.0f, 0.3f);
  EXPECT_GT(ball()->color.a, 0.8f);
  h.run(1.1);
  EXPECT_LT(ball()->color.a, 0.01f) << "burnt out after grow + fade";
  h.object("/Blast").set_active(false);
  h.frames(1);
  h.object("/Blast").set_active(true);
  h.frames(2);
  EXPECT_LT(ball()->size.x, 5.0f);
  EXPECT_GT(ball()->color.a, 0.8f);
}

}  // namespace
}  // namespace test
