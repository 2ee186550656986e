// Contact and trigger events: their order, and what happens to a touching
// pair when one side switches to a trigger, is switched off, hidden or destroyed.
#include "tests/engine/physics/physics_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace test {
namespace {

using PhysicsContacts = PhysicsTest;

// A static goal and a kinematic mover that the test puts in place between steps.
const char* kGoalAndMover = R"([
  { "name": "Goal", "components": [ { "type": "BoxCollider", "size": [2, 2, 2] }, { "type": "ContactLog" } ] },
  { "name": "Mover", "position": [10, 0, 0], "components": [
    { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" }, { "type": "ContactLog" } ] } ])";

TEST_F(PhysicsContacts, BeginStayAndEndArriveOnceEachInOrderToBothSides) {
  open(kGoalAndMover);
  h->frames(2);
  EXPECT_THAT(journal(), IsEmpty());

  object("/Mover").set_position({1.4f, 0, 0});  // overlaps the goal by 0.1 m
  h->frames(1);
  EXPECT_THAT(journal(), ElementsAre("Goal:begin Mover", "Mover:begin Goal"));
  h->frames(1);
  object("/Mover").set_position({10, 0, 0});
  h->frames(4);  // the end, then nothing
  EXPECT_THAT(journal(), ElementsAre("Goal:begin Mover", "Mover:begin Goal", "Goal:stay Mover", "Mover:stay Goal",
                                     "Goal:end Mover", "Mover:end Goal"));

  // What each side is told about the other.
  const engine::Contact& at_goal = h->component<ContactLog>("/Goal").last;
  EXPECT_EQ(at_goal.other, &object("/Mover"));
  EXPECT_EQ(at_goal.other_body, &body("/Mover"));
  EXPECT_EQ(at_goal.other_collider, object("/Mover").get<engine::BoxCollider>());
  EXPECT_LT(at_goal.normal.x, -0.9f);  // from the other side (the mover, at +x) towards the receiver
  const engine::Contact& at_mover = h->component<ContactLog>("/Mover").last;
  EXPECT_EQ(at_mover.other, &object("/Goal"));
  EXPECT_EQ(at_mover.other_body, nullptr);
  EXPECT_GT(at_mover.normal.x, 0.9f);
}

// An object with no listener is passed over, its partner still hears; a
// listener added to it while the pair touches hears from then on.
TEST_F(PhysicsContacts, AListenerAddedWhileTouchingHearsTheRest) {
  open(R"([
    { "name": "Goal", "components": [ { "type": "BoxCollider", "size": [2, 2, 2] } ] },
    { "name": "Mover", "position": [1.4, 0, 0], "components": [
      { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" }, { "type": "ContactLog" } ] } ])");
  h->frames(2);
  EXPECT_THAT(journal(), ElementsAre("Mover:begin Goal", "Mover:stay Goal"));
  contact_journal().clear();
  object("/Goal").add<ContactLog>();
  h->frames(1);
  object("/Mover").set_position({10, 0, 0});
  h->frames(2);
  EXPECT_THAT(journal(), ElementsAre("Goal:stay Mover", "Mover:stay Goal", "Goal:end Mover", "Mover:end Goal"));
}

// A body that comes to rest touches once and stays touching, although Bullet
// leaves it a hair above the ground on some steps.
struct Resting {
  friend void PrintTo(const Resting& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* body;  // a JSON object named "Body"
  float rest_height;
};

class PhysicsResting : public PhysicsTest, public testing::WithParamInterface<Resting> {};

TEST_P(PhysicsResting, ABodyFallsAndRestsInContactEveryStep) {
  open("[" + ground() + ", " + GetParam().body + "]");
  ASSERT_TRUE(h->run_until([&] { return !heard_by("Body").empty(); }, 3.0));
  EXPECT_THAT(heard_by("Body"), ElementsAre("Body:begin Ground"));
  for (int step = 1; step <= 150; ++step) {
    h->frames(1);
    ASSERT_EQ(heard_by("Body").size(), 1u + step) << "step " << step;
    ASSERT_EQ(heard_by("Body").back(), "Body:stay Ground") << "step " << step;
  }
  EXPECT_NEAR(object("/Body").position().y, GetParam().rest_height, 0.01f);
  EXPECT_LT(glm::length(body("/Body").velocity), 0.01f);
  EXPECT_GT(h->component<ContactLog>("/Body").last.normal.y, 0.99f);  // from the ground up into the body
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsResting,
    testing::Values(Resting{"BoxDroppedFrom3m", R"({ "name": "Body", "position": [0, 3, 0], "components": [
                              { "type": "Rigidbody" }, { "type": "BoxCollider" }, { "type": "ContactLog" } ] })",
                            0.5f},
                    // Laid exactly on the ground; here Bullet puts it 3e-8 m above on some steps.
                    Resting{"CapsuleLaidOnTheGround", R"({ "name": "Body", "position": [4, 0.3, 0], "components": [
                              { "type": "Rigidbody" }, { "type": "CapsuleCollider", "radius": 0.3, "height": 1.2,
                                "direction": 2 }, { "type": "ContactLog" } ] })",
                            0.3f}),
    [](const testing::TestParamInfo<Resting>& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, ASolidGoalTurnedTriggerReportsNoFurtherContact) {
  // The player drops onto a goal; the goal turns itself into a trigger at
  // the first touch, as the mission goals do, and the player falls through it.
  open("[" + ground() + R"(,
    { "name": "Goal", "position": [0, 0.5, 0], "components": [
      { "type": "BoxCollider", "size": [2, 1, 2] }, { "type": "ContactLog", "trigger_self_on_begin": true } ] },
    )" + box("Player", "[0, 2, 0]") + "]");
  h->run(3.0);
  // The switch ends the touch at once; the player, now inside, enters the trigger.
  EXPECT_THAT(heard_by("Goal"), ElementsAre("Goal:begin Player", "Goal:end Player", "Goal:trigger Player"));
  EXPECT_NEAR(object("/Player").position().y, 0.5f, 0.01f);  // on the ground below the goal
}

TEST_F(PhysicsContacts, ADisabledColliderReportsNothingAndHoldsNothing) {
  open("[" + ground() + R"(,
    { "name": "Off", "position": [0, 0.5, 0], "components": [
      { "type": "BoxCollider", "size": [2, 1, 2], "enabled": false }, { "type": "ContactLog" } ] },
    { "name": "Goal", "position": [5, 0.5, 0], "components": [
      { "type": "BoxCollider", "size": [2, 1, 2] }, { "type": "ContactLog", "disable_self_on_begin": true } ] },
    )" + box("A", "[0, 2, 0]") + ", " + box("B", "[5, 2, 0]") + "]");
  h->run(3.0);
  EXPECT_THAT(heard_by("Off"), IsEmpty());
  EXPECT_NEAR(object("/A").position().y, 0.5f, 0.01f);  // fell through onto the ground
  // Switched off inside its own handler: the end follows once, then silence.
  EXPECT_THAT(heard_by("Goal"), ElementsAre("Goal:begin B", "Goal:end B"));
  EXPECT_NEAR(object("/B").position().y, 0.5f, 0.01f);
}

// The rule for a touching pair when one side leaves the world: the pair ends
// at once for every side that can still hear it; a hidden or destroyed side
// hears nothing; coming back while overlapping begins again after a step.
struct Leaving {
  friend void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }
  const char* name;
  void (*leave)(Harness&);
  std::vector<std::string> at_once;     // heard when the side leaves
  std::vector<std::string> next_step;   // heard in the step after
  void (*come_back)(Harness&);          // null: it does not come back
};

class PhysicsLeaving : public PhysicsTest, public testing::WithParamInterface<Leaving> {};

TEST_P(PhysicsLeaving, ATouchingPairEndsOnceWhenASideLeaves) {
  const Leaving& c = GetParam();
  // The goal hears its stays too: a side that has left must not touch again.
  open(R"([ { "name": "Goal", "position": [0, -0.5, 0], "components": [
              { "type": "BoxCollider", "size": [40, 1, 40] }, { "type": "ContactLog" } ] },
            { "name": "Box", "position": [0, 0.5, 0], "components": [ { "type": "Rigidbody" },
              { "type": "BoxCollider" }, { "type": "ContactLog", "log_stays": false } ] } ])");
  h->frames(1);
  ASSERT_THAT(journal(), ElementsAre("Goal:begin Box", "Box:begin Goal"));
  h->frames(2);
  contact_journal().clear();

  c.leave(*h);
  EXPECT_EQ(journal(), c.at_once);
  contact_journal().clear();
  h->frames(1);
  EXPECT_EQ(journal(), c.next_step);
  contact_journal().clear();
  h->frames(5);
  EXPECT_THAT(journal(), IsEmpty());

  if (!c.come_back) return;
  c.come_back(*h);
  EXPECT_THAT(journal(), IsEmpty());
  h->frames(1);
  EXPECT_THAT(journal(), ElementsAre("Goal:begin Box", "Box:begin Goal"));
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PhysicsLeaving,
    testing::Values(
        Leaving{"HidingTheBody", [](Harness& h) { h.object("/Box").set_active(false); }, {"Goal:end Box"}, {},
                [](Harness& h) { h.object("/Box").set_active(true); }},
        Leaving{"DisablingItsCollider",
                [](Harness& h) { h.component<engine::BoxCollider>("/Box").set_enabled(false); },
                {"Goal:end Box", "Box:end Goal"}, {},
                [](Harness& h) {
                  h.component<engine::BoxCollider>("/Box").set_enabled(true);
                  h.object("/Box").set_position({0, 0.5f, 0});
                  h.component<engine::Rigidbody>("/Box").velocity = glm::vec3(0.0f);
                }},
        Leaving{"HidingTheGround", [](Harness& h) { h.object("/Goal").set_active(false); }, {"Box:end Goal"}, {},
                nullptr},
        Leaving{"DestroyingTheBody", [](Harness& h) { h.scene().destroy(h.object("/Box")); }, {}, {"Goal:end Box"},
                nullptr}),
    [](const testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, AHandlerMayDestroyTheBulletThatHitIt) {
  // A bullet pushed once by a large force (400 m/s) at a thin target, which
  // destroys it on contact, as the gunmen do.
  open(R"([ { "name": "Target", "position": [0, 0, 20], "components": [
              { "type": "BoxCollider", "size": [1, 2, 0.2] },
              { "type": "ContactLog", "destroy_other_on_begin": true } ] },
            { "name": "Bullet", "components": [ { "type": "Rigidbody", "useGravity": false },
              { "type": "BoxCollider", "size": [0.1, 0.1, 0.3] }, { "type": "ContactLog" } ] } ])");
  h->frames(1);
  body("/Bullet").add_force({0, 0, 20000});
  h->frames(10);
  EXPECT_FALSE(h->exists("/Bullet"));
  EXPECT_THAT(heard_by("Target"), ElementsAre("Target:begin Bullet", "Target:end Bullet"));
}

// A fast body that the sweep turns aside within one step (a bullet grazing
// a rounded side) never comes to lie against what it met; the glance is a
// contact all the same.
struct Glance {
  friend void PrintTo(const Glance& c, std::ostream* os) { *os << c.name; }
  const char* name;
  float height;  // where the bullet crosses the capsule's axis, from its feet
  float side;    // how far off the axis
};

class PhysicsGlance : public PhysicsTest, public testing::WithParamInterface<Glance> {};

TEST_P(PhysicsGlance, AFastBulletThatGlancesOffACapsuleTouchesIt) {
  const Glance& g = GetParam();
  open(R"([ { "name": "Man", "position": [0, 0, 10], "components": [
              { "type": "Rigidbody", "isKinematic": true },
              { "type": "CapsuleCollider", "radius": 0.32, "height": 1.8, "center": [0, 0.9, 0] },
              { "type": "ContactLog" } ] },
            { "name": "Bullet", "position": [)" + std::to_string(g.side) + ", " + std::to_string(g.height) +
       R"(, 0], "components": [ { "type": "Rigidbody", "mass": 5, "useGravity": false },
              { "type": "BoxCollider", "size": [0.08, 0.08, 0.08] } ] } ])");
  h->frames(1);
  body("/Bullet").add_force({0, 0, 40000});  // 160 m/s
  h->frames(10);
  EXPECT_THAT(heard_by("Man"), testing::Contains("Man:begin Bullet"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsGlance,
                         testing::Values(Glance{"HeadOn", 1.2f, 0.0f}, Glance{"NearTheTop", 1.7f, 0.0f},
                                         Glance{"OffTheSide", 1.0f, 0.28f}),
                         [](const testing::TestParamInfo<Glance>& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, CollidersBelowABodyTouchAsThatBody) {
  // The car's collider sits on a child object; the contact is the car's.
  open("[" + ground() + R"(,
    { "name": "Car", "tag": "Player", "position": [0, 2, 0], "components": [
        { "type": "Rigidbody" }, { "type": "ContactLog", "log_stays": false } ],
      "children": [ { "name": "Shell", "position": [0, 0.5, 0], "components": [
        { "type": "BoxCollider", "size": [2, 1, 4] }, { "type": "ContactLog" } ] } ] } ])");
  h->run(2.0);
  EXPECT_THAT(heard_by("Car"), ElementsAre("Car:begin Ground"));
  EXPECT_THAT(heard_by("Shell"), IsEmpty());
  const engine::Contact& c = h->component<ContactLog>("/Ground").last;
  EXPECT_EQ(c.other, &object("/Car"));
  EXPECT_EQ(c.other->tag(), "Player");
  EXPECT_EQ(c.other_collider, object("/Car/Shell").get<engine::BoxCollider>());
  EXPECT_NEAR(object("/Car").position().y, 0.0f, 0.01f);  // the shell rests on the ground
}

TEST_F(PhysicsContacts, ATriggerRidesOnItsBodyAndNeverFeelsIt) {
  // A sensor in front of a car, overlapping the car's own shell.
  open("[" + ground() + R"(,
    { "name": "Car", "position": [0, 0.5, 0], "components": [
        { "type": "Rigidbody" }, { "type": "BoxCollider", "size": [2, 1, 4] },
        { "type": "ContactLog", "log_stays": false } ],
      "children": [ { "name": "Sensor", "position": [0, 0.5, 2], "components": [
        { "type": "BoxCollider", "size": [1, 0.5, 2], "isTrigger": true }, { "type": "ContactLog" } ] } ] },
    { "name": "Post", "position": [0, 1, 2.5], "components": [
        { "type": "BoxCollider", "size": [0.2, 1, 0.2] }, { "type": "ContactLog" } ] },
    { "name": "Far", "position": [20, 1, 2.5], "components": [
        { "type": "BoxCollider", "size": [0.2, 1, 0.2] }, { "type": "ContactLog" } ] } ])");
  h->frames(5);
  EXPECT_THAT(heard_by("Sensor"), ElementsAre("Sensor:trigger Post"));
  EXPECT_THAT(heard_by("Post"), ElementsAre("Post:trigger Sensor"));
  EXPECT_EQ(h->component<ContactLog>("/Post").last.other_body, &body("/Car"));
  contact_journal().clear();
  object("/Car").set_position({20, 0.5f, 0});  // the sensor goes with it
  h->frames(2);
  EXPECT_THAT(heard_by("Sensor"), ElementsAre("Sensor:trigger Far"));
}

TEST_F(PhysicsContacts, UnloadingTheSceneDeliversNothing) {
  open("[" + ground() + ", " + box("Box", "[0, 0.5, 0]") + "]");
  h->frames(3);
  contact_journal().clear();
  h->load_json(R"({ "format": 1, "objects": [ { "name": "Empty" } ] })");
  h->frames(2);
  EXPECT_THAT(journal(), IsEmpty());
}

// Swept bodies flying one behind another (a gunman's burst, or bullets from
// several gunmen crossing where they all aim) keep their speed and their
// gaps: the sweep of the one behind never halts it at the pose the one ahead
// is leaving.
struct Chase {
  friend void PrintTo(const Chase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  glm::vec3 lead, lead_velocity;    // the one ahead
  glm::vec3 chaser, chaser_velocity;
};

class PhysicsChase : public PhysicsTest, public testing::WithParamInterface<Chase> {};

TEST_P(PhysicsChase, ABulletBehindAnotherKeepsFlying) {
  const Chase& c = GetParam();
  const auto bullet = [](const char* name, const glm::vec3& p, const glm::vec3& v) {
    return std::string(R"({ "name": ")") + name + R"(", "position": [)" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ", " + std::to_string(p.z) +
           R"(], "components": [ { "type": "Rigidbody", "mass": 5, "useGravity": false, "velocity": [)" +
           std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           R"(] }, { "type": "BoxCollider", "size": [0.08, 0.08, 0.08] } ] })";
  };
  // The chaser first: Bullet moves the bodies in the order they came, so the
  // one ahead still stands at its old pose when the chaser's sweep looks.
  open("[" + bullet("Chaser", c.chaser, c.chaser_velocity) + ", " + bullet("Lead", c.lead, c.lead_velocity) + "]");
  h->run(0.5);
  const float t = static_cast<float>(world().step_count()) * static_cast<float>(engine::Clock::kFixedStep);
  const glm::vec3 lead = c.lead + c.lead_velocity * t, chaser = c.chaser + c.chaser_velocity * t;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(object("/Lead").position()[i], lead[i], 0.01f) << i;
    EXPECT_NEAR(object("/Chaser").position()[i], chaser[i], 0.01f) << i;
    EXPECT_NEAR(body("/Chaser").velocity[i], c.chaser_velocity[i], 0.01f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsChase,
    testing::Values(
        // 80 m/s, a step's flight is 1.3 m: the one behind would reach the pose ahead.
        Chase{"InLineAFootApart", {0, 1, 0.3f}, {0, 0, 80}, {0, 1, 0}, {0, 0, 80}},
        Chase{"InLineAMetreApart", {0, 1, 1}, {0, 0, 80}, {0, 1, 0}, {0, 0, 80}}),
    [](const testing::TestParamInfo<Chase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
