// Ray casts: the nearest solid hit, triggers passed through, and what a hit
// on a body's collider reports.
#include "tests/engine/physics/physics_fixture.h"

#include <glm/trigonometric.hpp>

#include <cmath>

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

namespace test {
namespace {

// Bullet's own cast against a convex shape is off by up to half a metre on a
// box this size, or misses it; the city's ground is one such box.
TEST_F(PhysicsRays, ABoxAsBigAsTheCityIsHitExactlyWherePeopleAndWheelsStand) {
  open(R"([ { "name": "Ground", "position": [0, -1, 0], "components": [ { "type": "BoxCollider", "size": [2000, 2, 2000] } ] },
            { "name": "Turned", "position": [300, 0.5, 300], "rotation": [0, 30, 0], "components": [
              { "type": "BoxCollider", "size": [4, 1, 4] } ] } ])");
  h->frames(1);
  for (const glm::vec3 at : {glm::vec3(0, 0.578f, 0), glm::vec3(0.86f, 0.578f, 300.3f), glm::vec3(-640, 0.4f, 900.3f),
                             glm::vec3(13, 0.2f, -418)}) {
    auto hit = world().ray_cast(at, {0, -1, 0}, at.y + 0.3f);
    ASSERT_TRUE(hit) << at.x << " " << at.z;
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f) << at.x << " " << at.z;
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  }
  // A turned box: the ray enters through its south-west face, whose normal points that way.
  auto side = world().ray_cast({300, 0.5f, 290}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(side);
  EXPECT_EQ(side->object, &object("/Turned"));
  EXPECT_NEAR(side->normal.z, -std::cos(glm::radians(30.0f)), 1e-3f);
  EXPECT_NEAR(side->normal.x, -std::sin(glm::radians(30.0f)), 1e-3f);
}

}  // namespace
}  // namespace test

#include "engine/physics/bullet_access.h"
#include "engine/physics/rays.h"

namespace test {
namespace {

// A car's wheel rays share one look at the broadphase per step; each must
// still find what a ray of its own finds, ties between colliders included.
TEST_F(PhysicsRays, RaysServedFromOneGatheredBoxHitWhatTheirOwnCastsHit) {
  open(R"([ { "name": "Road", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [40, 1, 40] } ] },
            { "name": "Kerb", "position": [1, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [2, 1, 6] } ] },
            { "name": "Ramp", "position": [-1.5, 0, 1], "rotation": [10, 20, 0], "components": [
              { "type": "BoxCollider", "size": [1.5, 0.4, 1.5] } ] },
            { "name": "Bin", "position": [0.5, 0.3, -1.5], "components": [ { "type": "CapsuleCollider", "radius": 0.3, "height": 1 } ] },
            { "name": "Sensor", "position": [0, 0.2, 0], "components": [ { "type": "BoxCollider", "size": [8, 0.3, 8], "isTrigger": true } ] },
            { "name": "Crate", "position": [-0.5, 0.2, -1], "components": [ { "type": "Rigidbody", "isKinematic": true } ],
              "children": [ { "name": "A", "components": [ { "type": "BoxCollider", "size": [0.5, 0.4, 0.5] } ] },
                            { "name": "B", "position": [0.5, 0, 0], "components": [ { "type": "BoxCollider", "size": [0.5, 0.4, 0.5] } ] } ] },
            { "name": "Car", "position": [0, 1, 0], "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider", "size": [2, 0.5, 4] } ] } ])");
  h->frames(2);
  btDiscreteDynamicsWorld& bullet = engine::dynamics_world(world());
  const btCollisionObject* car = engine::bullet_body(body("/Car"));
  engine::physics_detail::RayCandidates gathered;
  ASSERT_TRUE(gathered.gather(bullet, btVector3(-2.5f, -1.5f, -3), btVector3(2.5f, 1.5f, 3)));
  int hits = 0;
  for (float x = -2.0f; x <= 2.0f; x += 0.25f)
    for (float z = -2.5f; z <= 2.5f; z += 0.25f) {
      const btVector3 from(x, 1.0f, z), to(x, -0.9f + 0.1f * x, z + 0.2f);
      ASSERT_TRUE(gathered.covers(from, to));
      engine::physics_detail::ClosestSolidRay own(car), shared(car);
      engine::physics_detail::cast_solid_ray(bullet, from, to, own);
      gathered.cast(from, to, shared);
      SCOPED_TRACE(testing::Message() << x << " " << z);
      EXPECT_EQ(shared.m_collisionObject, own.m_collisionObject);
      EXPECT_EQ(shared.m_closestHitFraction, own.m_closestHitFraction);
      EXPECT_EQ(shared.child, own.child);
      EXPECT_EQ(shared.normal, own.normal);
      hits += own.hasHit();
    }
  EXPECT_GT(hits, 200);
  // Rays leaving the box, or too long for the box test, are not served.
  EXPECT_FALSE(gathered.covers(btVector3(0, 1, 0), btVector3(0, -2, 0)));
  EXPECT_FALSE(gathered.covers(btVector3(2, 1, 0), btVector3(3, 0, 0)));
  EXPECT_FALSE(engine::physics_detail::RayCandidates().covers(btVector3(0, 1, 0), btVector3(0, 0, 0)));
}

}  // namespace
}  // namespace test
