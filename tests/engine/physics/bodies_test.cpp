// Bodies: force units, frozen axes, settings changed at run time, teleports,
// and identical runs.
#include "tests/engine/physics/physics_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include <bit>
#include <cstdint>
#include <cstring>

namespace test {
namespace {

using PhysicsBodies = PhysicsTest;

// One row of the table below. googletest uses PrintTo to show a row by its name in messages, where
// it would otherwise print raw bytes.
struct Push {
  friend void PrintTo(const Push& p, std::ostream* os) { *os << p.name; }
  const char* name;
  float mass;
  engine::ForceMode mode;
  glm::vec3 amount;
  bool relative;  // in the body's own axes; the body is turned 90 degrees, forward = +x
  bool torque;
  glm::vec3 expected;  // velocity (or spin) after one step
};

class PhysicsPush : public PhysicsTest, public testing::WithParamInterface<Push> {};

// The body is pushed once and watched for two steps. The first step must give the full change of
// velocity, and the second must leave it as it was, since a push is used up by the step that
// follows it.
TEST_P(PhysicsPush, APushActsForOneStepInItsUnits) {
  const Push& p = GetParam();
  open(R"([ { "name": "Body", "rotation": [0, 90, 0], "components": [
              { "type": "Rigidbody", "useGravity": false, "angularDrag": 0 }, { "type": "BoxCollider" } ] } ])");
  // One frame first, so that the new mass has to reach a body that is already being simulated.
  h->frames(1);
  engine::Rigidbody& rb = body("/Body");
  rb.mass = p.mass;  // changed at run time, as a script would
  if (p.torque)
    p.relative ? rb.add_relative_torque(p.amount, p.mode) : rb.add_torque(p.amount, p.mode);
  else
    p.relative ? rb.add_relative_force(p.amount, p.mode) : rb.add_force(p.amount, p.mode);
  const glm::vec3 start = object("/Body").position();
  for (int step = 0; step < 2; ++step) {  // the second step adds nothing
    h->frames(1);
    const glm::vec3 got = p.torque ? rb.angularVelocity : rb.velocity;
    // The tolerance grows with the value: about 0.001 for an expected 0, and about 0.4 for an
    // expected 400.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], p.expected[i], 1e-3f * (1.0f + std::abs(p.expected[i]))) << i;
  }
  if (!p.torque) {
    const glm::vec3 moved = object("/Body").position() - start;
    // Two steps of 0.02 s make 0.04 s, so 400 units a second give 16 units. This holds only if the
    // new velocity already moves the body in the first step.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved[i], p.expected[i] * 0.04f, 1e-3f * (1.0f + std::abs(p.expected[i])));
  }
}

using engine::ForceMode;
// Force is divided by mass and multiplied by the step, so 40000 / 2 x 0.02 = 400. Impulse is only
// divided by mass, 10 / 2 = 5. Acceleration is only multiplied by the step, 100 x 0.02 = 2, and a
// velocity change is taken as it is. In the relative rows the body's z axis points along world x.
INSTANTIATE_TEST_SUITE_P(
    Modes, PhysicsPush,
    testing::Values(
        // The enemies' and the player's bullets: one force, F / m x 0.02.
        Push{"Force20000OnMass1", 1, ForceMode::Force, {0, 0, 20000}, false, false, {0, 0, 400}},
        Push{"Force40000OnMass2", 2, ForceMode::Force, {0, 0, 40000}, false, false, {0, 0, 400}},
        Push{"ImpulseOnMass2", 2, ForceMode::Impulse, {0, 10, 0}, false, false, {0, 5, 0}},
        Push{"AccelerationIgnoresMass", 5, ForceMode::Acceleration, {100, 0, 0}, false, false, {2, 0, 0}},
        Push{"VelocityChangeIgnoresMass", 5, ForceMode::VelocityChange, {0, 0, 3}, false, false, {0, 0, 3}},
        Push{"RelativeForceUsesTheBodysAxes", 1, ForceMode::Force, {0, 0, 100}, true, false, {2, 0, 0}},
        Push{"TorqueAcceleration", 3, ForceMode::Acceleration, {0, 50, 0}, false, true, {0, 1, 0}},
        Push{"RelativeTorqueUsesTheBodysAxes", 3, ForceMode::VelocityChange, {0, 0, 1}, true, true, {1, 0, 0}}),
    [](const testing::TestParamInfo<Push>& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodies, FrozenAxesStayFrozen) {
  // Dropped onto a slope, pushed sideways and twisted: only y may change.
  open(R"([ { "name": "Slope", "rotation": [0, 0, 30], "components": [
              { "type": "BoxCollider", "size": [20, 1, 20] } ] },
            { "name": "Body", "position": [1, 4, 2], "rotation": [10, 20, 0], "components": [
              { "type": "Rigidbody", "freezePosition": [1, 0, 1], "freezeRotation": [1, 1, 1] },
              { "type": "BoxCollider" } ] } ])");
  const glm::vec3 p0 = object("/Body").position();
  const glm::quat q0 = object("/Body").rotation();
  // The pushes are given again before every step, because each lasts for one step only.
  for (int i = 0; i < 100; ++i) {
    body("/Body").add_force({300, 0, -200});
    body("/Body").add_torque({5, 40, 9});
    h->frames(1);
  }
  const glm::vec3 p = object("/Body").position();
  // The comparison is exact on purpose: a frozen axis may not creep even by a rounding error over
  // the hundred steps.
  EXPECT_EQ(p.x, p0.x);
  EXPECT_EQ(p.z, p0.z);
  EXPECT_LT(p.y, p0.y - 1.0f);  // it fell onto the slope
  // The dot product of two unit quaternions is 1 or -1 when they stand for the same rotation,
  // since q and -q turn alike. Hence the absolute value.
  EXPECT_GT(std::abs(glm::dot(object("/Body").rotation(), q0)), 1.0f - 1e-6f);
  EXPECT_EQ(body("/Body").angularVelocity, glm::vec3(0.0f));

  // The same body must move again once released, which shows that the freeze is a setting and not
  // a lasting change to the body.
  body("/Body").freeze_nothing();
  body("/Body").add_force({30, 0, 0}, ForceMode::Impulse);
  h->frames(5);
  EXPECT_GT(object("/Body").position().x, p0.x + 1.0f);
}

TEST_F(PhysicsBodies, FreezingAMovingBodyStopsItOnThatAxis) {
  open("[" + box("Body", "[0, 0, 0]", R"("useGravity": false, "velocity": [3, 0, 2])") + "]");
  h->frames(5);
  body("/Body").freezePosition = {1, 0, 0};
  // The freeze takes hold in this frame, so the reference position is read after it.
  h->frames(1);
  const glm::vec3 p = object("/Body").position();
  h->frames(5);
  EXPECT_EQ(object("/Body").position().x, p.x);
  // The free axis goes on at its old speed: 5 steps x 0.02 s x 2 = 0.2. The frozen axis also loses
  // its velocity, as the last check shows.
  EXPECT_NEAR(object("/Body").position().z, p.z + 5 * 0.02f * 2, 1e-4f);
  EXPECT_EQ(body("/Body").velocity.x, 0.0f);
}

// Both bodies hang still for ten frames, then each has the one setting that held it switched off.
// From there they must fall alike.
TEST_F(PhysicsBodies, GravityAndKinematicSwitchesTakeEffectAtRunTime) {
  open("[" + box("Floating", "[0, 5, 0]", R"("useGravity": false)") + ", " +
       box("Held", "[5, 5, 0]", R"("isKinematic": true)") + "]");
  h->frames(10);
  EXPECT_EQ(object("/Floating").position().y, 5.0f);
  EXPECT_EQ(object("/Held").position().y, 5.0f);
  body("/Floating").useGravity = true;
  body("/Held").isKinematic = false;
  h->frames(10);
  // 10 steps of gravity: v = 9.81 x 0.2, y drops by 9.81 x 0.02^2 x (1 + ... + 10).
  const float drop = 9.81f * 0.02f * 0.02f * 55.0f;
  EXPECT_NEAR(object("/Floating").position().y, 5.0f - drop, 1e-3f);
  EXPECT_NEAR(object("/Held").position().y, 5.0f - drop, 1e-3f);
  EXPECT_NEAR(body("/Held").velocity.y, -9.81f * 0.2f, 1e-3f);
}

TEST_F(PhysicsBodies, ASettingAndAColliderChangedTogetherBothTakeEffect) {
  // A body made and set up by a script in one go: its collider's size and
  // its own settings change before the same step.
  open("[" + ground() + "]");
  h->frames(1);
  engine::Object& o = h->scene().create_object("Body");
  o.set_position({0, 3, 0});
  auto& rb = o.add<engine::Rigidbody>();
  auto& collider = o.add<engine::BoxCollider>();
  rb.useGravity = false;
  rb.mass = 4;
  collider.size = glm::vec3(0.2f);
  h->frames(5);
  // If the change of collider made the engine lose the body's settings, it would have begun to
  // fall by now.
  EXPECT_NEAR(o.position().y, 3.0f, 1e-4f) << "no gravity";
  rb.useGravity = true;
  // A fall of 2.9 units takes about 0.8 s, which leaves time to settle. The centre then rests at
  // half the box's side, 0.2 / 2 = 0.1, so a lost size would show as another height.
  h->run(2.0);
  EXPECT_NEAR(o.position().y, 0.1f, 0.01f) << "it rests on the small box";
}

TEST_F(PhysicsBodies, ATeleportKeepsTheVelocityAndAKinematicBodyPushes) {
  open("[" + ground() + ", " + box("Runner", "[0, 3, 0]", R"("useGravity": false)") + ", " +
       box("Pusher", "[10, 0.5, -3]", R"("isKinematic": true)") + ", " + box("Pushed", "[10, 0.5, 0]") + "]");
  body("/Runner").velocity = {0, 0, 5};
  h->frames(1);
  // The teleport also puts z back to 0, so the two steps after it account for all of z: 2 x 0.02 x
  // 5 = 0.2.
  object("/Runner").set_position({-10, 3, 0});
  h->frames(2);
  EXPECT_NEAR(object("/Runner").position().z, 0.2f, 1e-4f);
  EXPECT_NEAR(object("/Runner").position().x, -10.0f, 1e-4f);
  EXPECT_NEAR(body("/Runner").velocity.z, 5.0f, 1e-4f);

  // The kinematic box is walked forward by its transform, through where the other stands.
  for (int i = 0; i < 100; ++i) {
    // A hundred moves of 0.05 take the pusher from z = -3 to z = 2, past the place where the other
    // box stood. Had it gone through, that box would still be near 0.
    object("/Pusher").translate({0, 0, 0.05f});
    h->frames(1);
  }
  EXPECT_NEAR(object("/Pusher").position().z, 2.0f, 1e-4f);
  EXPECT_GT(object("/Pushed").position().z, 2.9f);
}

// ---- identical runs ----

std::uint64_t fold(std::uint64_t h, float f) {
  // The bits of the float are mixed in and not its value, so a difference in the last place
  // changes the result. The order of the calls matters too. Unsigned overflow simply wraps.
  return (h ^ std::bit_cast<std::uint32_t>(f)) * 1099511628211ull;
}

struct PileRun {
  std::uint64_t hash = 1469598103934665603ull;
  std::vector<std::string> events;
};

// Each run builds its own content folder, engine and scene, so nothing but the shared contact
// journal could carry over from one to the next.
PileRun pile_run() {
  // A heap of boxes and capsules dropped on top of each other.
  std::string objects = R"([ { "name": "Ground", "position": [0, -0.5, 0], "components": [
      { "type": "BoxCollider", "size": [40, 1, 40] }, { "type": "ContactLog", "log_stays": false } ] })";
  for (int i = 0; i < 30; ++i) {
    // The places follow from the index alone, with no random numbers. For i = 5: x = 2 x 0.7 - 0.7
    // = 0.7, y = 1 + 4.5 = 5.5 and z = 0.4, with a capsule for the odd index and a mass of 1 + 1 =
    // 2.
    const std::string pos = "[" + std::to_string((i % 3) * 0.7 - 0.7) + ", " + std::to_string(1 + i * 0.9) + ", " +
                            std::to_string((i % 2) * 0.4) + "]";
    const std::string rot = "[" + std::to_string(i * 17 % 90) + ", " + std::to_string(i * 31 % 360) + ", 0]";
    const std::string shape = i % 2 ? R"({ "type": "CapsuleCollider", "radius": 0.3, "height": 1.2, "direction": 2 })"
                                    : R"({ "type": "BoxCollider", "size": [0.8, 0.5, 1.1] })";
    objects += R"(, { "name": "B)" + std::to_string(i) + R"(", "position": )" + pos + R"(, "rotation": )" + rot +
               R"(, "components": [ { "type": "Rigidbody", "mass": )" + std::to_string(1 + i % 4) + " }, " + shape +
               R"(, { "type": "ContactLog", "log_stays": false } ] })";
  }
  ContentDir content;
  content.write("build.json", R"({ "format": 1, "scenes": [] })");
  // A frame as long as the fixed step ties the frames to the steps. The content folder is declared
  // before the harness and so outlives it.
  Harness h(content.path(), engine::Clock::kFixedStep);
  h.engine().types().add<ContactLog>("ContactLog");
  // The journal is shared by both runs. Without this the second run would also hold the first
  // one's events and the comparison would fail.
  contact_journal().clear();
  h.load_json(R"({ "format": 1, "objects": )" + objects + "] }");
  h.frames(300);
  PileRun run;
  // The hash depends on the order of this walk as well, so both runs have to visit the objects in
  // the same order.
  h.scene().for_each([&](engine::Object& o) {
    const glm::vec3 p = o.position();
    const glm::quat q = o.rotation();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) run.hash = fold(run.hash, f);
  });
  run.events = contact_journal();
  return run;
}

// Steps come at 50 a second, frames at 60: a body at a steady speed moves 0
// or 1.2 steps a frame, but is drawn the same distance further every frame.
// A body the game has moved since the step, or a kinematic one, is drawn
// where it stands.
TEST_F(PhysicsBodies, AMovingBodyIsDrawnGlidingEvenlyBetweenItsSteps) {
  open("[" + box("Runner", "[0, 3, 0]", R"("useGravity": false, "drag": 0)") + ", " +
       box("Walker", "[0, 3, 5]", R"("isKinematic": true)") + "]",
       1.0 / 60.0);
  body("/Runner").velocity = {6, 0, 0};
  h->frames(3);
  auto drawn = [&](const std::string& path) {
    // The share tells how far the current frame lies between steps. The correction is a matrix
    // applied to the world position, and the object's own position is left as it is.
    const float share = h->engine().step_share();
    return glm::vec3(body(path).drawn_correction(share) * glm::vec4(object(path).position(), 1.0f));
  };
  float last_drawn = drawn("/Runner").x, last_actual = object("/Runner").position().x;
  // Both start beyond what a frame can give, so the first frame replaces them.
  float least = 1e9f, most = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    h->frames(1);
    const float now_drawn = drawn("/Runner").x, now_actual = object("/Runner").position().x;
    // At 6 units a second a frame of 1/60 s covers 0.1. The actual position moves in whole steps
    // of 6 x 0.02 = 0.12 or not at all, which the two limits after the loop check.
    EXPECT_NEAR(now_drawn - last_drawn, 0.1f, 1e-3f) << "frame " << frame;
    least = std::min(least, now_actual - last_actual);
    most = std::max(most, now_actual - last_actual);
    last_drawn = now_drawn, last_actual = now_actual;
  }
  EXPECT_LT(least, 0.01f) << "some frames have no step";
  EXPECT_GT(most, 0.11f) << "and their bodies jump on the next";

  object("/Runner").set_position({-10, 3, 0});
  // No frame runs between the move and this check, so the correction has to notice the move by
  // itself.
  EXPECT_EQ(drawn("/Runner"), object("/Runner").position()) << "a teleport is drawn where it went";
  object("/Walker").translate({0, 0, 0.1f});
  h->frames(1);
  EXPECT_EQ(drawn("/Walker"), object("/Walker").position());
}

TEST_F(PhysicsBodies, ARerunGivesIdenticalPositionsAndEvents) {
  const PileRun first = pile_run();
  const PileRun second = pile_run();
  // Hash and events are compared exactly, without a tolerance. The count of events guards against
  // two runs that agree because nothing touched.
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_EQ(first.events, second.events);
  EXPECT_GT(first.events.size(), 60u);  // the heap did collide
}

}  // namespace
}  // namespace test
