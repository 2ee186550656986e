// Capsules on boxes (the walkers and the hero on the ground slab): where they
// come to rest, standing, lying, dropped on and sunk into boxes, and a body
// that cannot turn, whose one collider sits off its origin, keeping to its
// pose when it is moved or let turn.
#include "tests/engine/physics/physics_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace test {
namespace {

using PhysicsCapsules = PhysicsTest;

struct Rest {
  friend void PrintTo(const Rest& r, std::ostream* os) { *os << r.name; }
  const char* name;
  std::string scene;         // objects besides the ground
  const char* path;          // the one that comes to rest
  glm::vec3 expected;        // its position after 2 s
  bool level;                // its rotation after 2 s is its start rotation
};

class CapsuleRest : public PhysicsTest, public testing::WithParamInterface<Rest> {};

TEST_P(CapsuleRest, ComesToRestOnTheBoxAndTouchesIt) {
  const Rest& r = GetParam();
  open("[" + ground() + ", " + r.scene + "]");
  const glm::quat start = object(r.path).rotation();
  h->run(2.0);
  const glm::vec3 p = object(r.path).position();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], r.expected[i], 0.02f) << i;
  if (r.level) {
    EXPECT_GT(std::abs(glm::dot(object(r.path).rotation(), start)), 1.0f - 1e-4f);
  }
  EXPECT_THAT(journal(), testing::Contains(testing::StartsWith(object(r.path).name() + ":begin")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapsuleRest,
    testing::Values(
        // A walker: origin at its feet, the capsule lifted onto them.
        Rest{"AnUprightWalkerStandsOnItsFeet", R"({ "name": "Walker", "position": [2, 0.4, -3], "components": [
               { "type": "Rigidbody", "mass": 70, "freezeRotation": [1, 1, 1] },
               { "type": "CapsuleCollider", "radius": 0.28, "height": 1.8, "center": [0, 0.9, 0] },
               { "type": "ContactLog", "log_stays": false } ] })",
             "/Walker", {2, 0, -3}, true},
        // Both end spheres bear it: it neither tips nor rolls.
        Rest{"ACapsuleLyingAlongXRestsLevelOnBothEnds", R"({ "name": "Log", "position": [0, 1, 0], "components": [
               { "type": "Rigidbody", "mass": 5 },
               { "type": "CapsuleCollider", "radius": 0.2, "height": 2, "direction": 0 },
               { "type": "ContactLog", "log_stays": false } ] })",
             "/Log", {0, 0.2f, 0}, true},
        Rest{"ACapsuleLyingAlongZRestsLevelOnBothEnds", R"({ "name": "Log", "position": [1, 0.5, 1], "components": [
               { "type": "Rigidbody", "mass": 5 },
               { "type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 2 },
               { "type": "ContactLog", "log_stays": false } ] })",
             "/Log", {1, 0.3f, 1}, true},
        // Half its radius into the box at the start: pushed out upwards.
        Rest{"ACapsuleStartingSunkIntoTheBoxIsPushedOut", R"({ "name": "Post", "position": [0, 0.6, 0], "components": [
               { "type": "Rigidbody", "mass": 1, "freezeRotation": [1, 1, 1] },
               { "type": "CapsuleCollider", "radius": 0.25, "height": 1.5 },
               { "type": "ContactLog", "log_stays": false } ] })",
             "/Post", {0, 0.75f, 0}, true},
        // The box is the body, the capsule stands still: the other way round.
        Rest{"ABoxComesToRestOnALyingCapsule", R"({ "name": "Pipe", "position": [0, 0.3, 0], "components": [
               { "type": "CapsuleCollider", "radius": 0.3, "height": 6, "direction": 0 } ] },
             { "name": "Crate", "position": [0, 2, 0], "components": [
               { "type": "Rigidbody", "mass": 2, "freezeRotation": [1, 1, 1] },
               { "type": "BoxCollider", "size": [1, 1, 1] }, { "type": "ContactLog", "log_stays": false } ] })",
             "/Crate", {0, 1.1f, 0}, true}),
    [](const testing::TestParamInfo<Rest>& info) { return std::string(info.param.name); });

TEST_F(PhysicsCapsules, AWalkerThatCannotTurnKeepsToItsPoseWhenMovedOrLetTurn) {
  open("[" + ground() + R"(, { "name": "Walker", "position": [0, 0, 0], "components": [
         { "type": "Rigidbody", "mass": 70, "freezeRotation": [1, 1, 1] },
         { "type": "CapsuleCollider", "radius": 0.28, "height": 1.8, "center": [0, 0.9, 0] } ] } ])");
  h->run(0.5);
  // Moved by its script, step by step, as a walker is: each step starts where it was put.
  for (int i = 0; i < 50; ++i) {
    object("/Walker").translate({0.03f, 0, 0});
    h->frames(1);
  }
  EXPECT_NEAR(object("/Walker").position().x, 1.5f, 1e-3f);
  EXPECT_NEAR(object("/Walker").position().y, 0.0f, 0.02f);
  // Put somewhere else and turned: it lands there, on its feet.
  object("/Walker").set_position({5, 1, 5});
  object("/Walker").set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  h->run(1.0);
  EXPECT_NEAR(object("/Walker").position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(object("/Walker").position().z, 5.0f, 1e-3f);
  EXPECT_NEAR(object("/Walker").position().y, 0.0f, 0.02f);
  // Let turn, its shape goes round its collider again: nothing jumps.
  const glm::vec3 before = object("/Walker").position();
  body("/Walker").freeze_nothing();
  h->frames(1);
  EXPECT_LT(glm::length(object("/Walker").position() - before), 0.01f);
  body("/Walker").freezeRotation = glm::vec3(1.0f);
  h->frames(1);
  EXPECT_LT(glm::length(object("/Walker").position() - before), 0.02f);
  h->run(1.0);
  EXPECT_NEAR(object("/Walker").position().y, 0.0f, 0.02f);
}

}  // namespace
}  // namespace test
