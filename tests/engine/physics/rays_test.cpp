// Ray casts: the nearest solid hit, triggers passed through, and what a hit
// on a body's collider reports.
#include "tests/engine/physics/physics_fixture.h"

namespace test {
namespace {

using PhysicsRays = PhysicsTest;

TEST_F(PhysicsRays, TheRayFindsTheNearestOfTwoBoxesAndPassesThroughTriggers) {
  open(R"([ { "name": "Far", "position": [0, 0, 8], "components": [ { "type": "BoxCollider" } ] },
            { "name": "Near", "position": [0, 0, 5], "components": [ { "type": "BoxCollider" } ] },
            { "name": "Sensor", "position": [0, 0, 2], "components": [
              { "type": "BoxCollider", "isTrigger": true } ] } ])");
  h->frames(1);
  auto hit = world().ray_cast({0, 0, 0}, {0, 0, 2}, 20.0f);  // the direction need not be a unit vector
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &object("/Near"));
  EXPECT_EQ(hit->collider, object("/Near").get<engine::BoxCollider>());
  EXPECT_EQ(hit->body, nullptr);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

  EXPECT_FALSE(world().ray_cast({0, 0, 0}, {0, 0, 1}, 4.0f));  // out of reach
  auto from_inside = world().ray_cast({0, 0, 5}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(from_inside);
  EXPECT_EQ(from_inside->object, &object("/Far"));
  EXPECT_NEAR(from_inside->distance, 2.5f, 1e-4f);

  // A collider moved between steps is found where it now is.
  object("/Near").set_position({0, 0, 3});
  auto moved = world().ray_cast({0, 0, 0}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->distance, 2.5f, 1e-4f);
}

TEST_F(PhysicsRays, AHitOnABodysColliderNamesTheColliderObjectAndTheBody) {
  open(R"([ { "name": "Car", "position": [0, 0, 10], "components": [ { "type": "Rigidbody", "useGravity": false } ],
              "children": [ { "name": "Door", "position": [0, 0, -1], "components": [
                { "type": "BoxCollider" } ] } ] } ])");
  h->frames(1);
  auto hit = world().ray_cast({0, 0, 0}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &object("/Car/Door"));
  EXPECT_EQ(hit->body, &body("/Car"));
  EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);

  // Without its body the collider is static, and stays where it is.
  body("/Car").set_enabled(false);
  hit = world().ray_cast({0, 0, 0}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &object("/Car/Door"));
  EXPECT_EQ(hit->body, nullptr);
  EXPECT_EQ(object("/Car/Door").get<engine::BoxCollider>()->body(), nullptr);

  object("/Car").set_active(false);
  EXPECT_FALSE(world().ray_cast({0, 0, 0}, {0, 0, 1}, 20.0f));
}

}  // namespace
}  // namespace test
