// Hooks in their order, activation, destruction, look-ups, templates, messages.
#include "tests/engine/fixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <functional>

using testing::ElementsAre;

namespace test {
namespace {

using LifecycleTest = EngineTest;

// Opening the scene already runs awake and enable on a shown object. A disabled component on a
// shown object gets awake alone, and one on an inactive object gets neither. Start waits for a
// frame in which the component is live, and three frames still give a single "s:start".
TEST_F(LifecycleTest, StartRunsOnTheFirstFrameAnObjectIsActive) {
  open_objects(R"([ { "name": "Shown", "components": [ { "type": "Probe", "label": "s" } ] },
                    { "name": "Hidden", "active": false, "components": [ { "type": "Probe", "label": "h" } ] },
                    { "name": "Off", "components": [ { "type": "Probe", "label": "o", "enabled": false } ] } ])");
  EXPECT_THAT(notes(), ElementsAre("s:awake", "s:enable", "o:awake"));
  h->frames(3);
  EXPECT_THAT(notes(), ElementsAre("s:awake", "s:enable", "o:awake", "s:start"));

  journal().clear();
  // The hooks missed at load run inside this call, before a frame does. Start is still left to the
  // next frame.
  h->object("/Hidden").set_active(true);  // between frames, as a step would
  EXPECT_THAT(notes(), ElementsAre("h:awake", "h:enable"));
  h->frames(1);
  EXPECT_THAT(notes(), ElementsAre("h:awake", "h:enable", "h:start"));

  journal().clear();
  // This component had its awake at load, so enabling it adds enable and later start but no second
  // awake. Two frames are run to show that start isn't repeated.
  probe("/Off").set_enabled(true);
  h->frames(2);
  EXPECT_THAT(notes(), ElementsAre("o:enable", "o:start"));
}

// Both hooks go from the parent down to the child. "x" never appears because its object is
// inactive by its own flag, so a change of the parent doesn't alter its state.
TEST_F(LifecycleTest, HidingAParentRunsDisableBelowItAndShowingRunsEnableOnce) {
  open_objects(R"([ { "name": "Root", "components": [ { "type": "Probe", "label": "r" } ], "children": [
                      { "name": "Kid", "components": [ { "type": "Probe", "label": "k" } ] },
                      { "name": "Off", "active": false, "components": [ { "type": "Probe", "label": "x" } ] } ] } ])");
  h->frames(1);
  journal().clear();
  h->object("/Root").set_active(false);
  EXPECT_FALSE(h->object("/Root/Kid").active());
  // active() takes the parents into account, while active_self() is the object's own flag. Hiding
  // the parent leaves that flag alone, which is how the child comes back when the parent is shown.
  EXPECT_TRUE(h->object("/Root/Kid").active_self());
  h->object("/Root").set_active(true);
  EXPECT_THAT(notes(), ElementsAre("r:disable", "k:disable", "r:enable", "k:enable"));
}

// destroy() marks the object and the frame's end takes it out of the tree. Between the two, a path
// still reaches it but a find by name doesn't.
TEST_F(LifecycleTest, DestructionHappensAtTheEndOfTheFrameOrAfterADelay) {
  open_objects(R"([ { "name": "A", "components": [ { "type": "Probe", "label": "a", "log_updates": true } ],
                      "children": [ { "name": "Child", "components": [ { "type": "Probe", "label": "c" } ] } ] },
                    { "name": "B", "components": [ { "type": "Probe", "label": "b" } ] } ])");
  h->frames(1);
  journal().clear();
  h->scene().destroy(h->object("/A"));
  EXPECT_TRUE(h->scene().at_path("/A") != nullptr);    // still in the tree this frame
  EXPECT_EQ(h->scene().find("A"), nullptr);            // but no longer found
  h->frames(1);
  EXPECT_FALSE(h->exists("/A"));
  // The child goes before its parent, with disable ahead of destroy on both. Object A logs its
  // updates, yet no update note appears, so a doomed object gets no further update in its last
  // frame.
  EXPECT_THAT(notes(), ElementsAre("c:disable", "c:destroy", "a:disable", "a:destroy"));

  // The delay is in seconds: at 0.9 the object is still there, and at 0.9 + 0.2 = 1.1 it has gone.
  h->scene().destroy(h->object("/B"), 1.0);
  h->run(0.9);
  EXPECT_TRUE(h->exists("/B"));
  h->run(0.2);
  EXPECT_FALSE(h->exists("/B"));
}

// Two objects are named "Hidden": an inactive root that comes first in the tree, and an active one
// under Group. The pair separates the look-ups that skip inactive objects from those that don't.
TEST_F(LifecycleTest, FindLooksAtActiveObjectsAndPathsReachAnyObject) {
  open_objects(R"([ { "name": "Hidden", "tag": "Player", "active": false },
                    { "name": "Group", "children": [
                      { "name": "Twin", "tag": "Player" }, { "name": "Twin", "tag": "Enemy" },
                      { "name": "Hidden" } ] } ])");
  engine::Scene& s = h->scene();
  EXPECT_EQ(s.find("Hidden")->path(), "/Group/Hidden");
  EXPECT_EQ(s.find_any("Hidden")->path(), "/Hidden");
  EXPECT_EQ(s.find_with_tag("Player")->path(), "/Group/Twin");
  // Siblings with the same name are told apart by an index counted from 0. path() leaves the index
  // off the first of them and writes [1] for the second.
  EXPECT_EQ(s.find_with_tag("Enemy")->path(), "/Group/Twin[1]");
  // Two objects carry this tag, but the inactive root isn't counted.
  EXPECT_EQ(s.find_all_with_tag("Player").size(), 1u);
  EXPECT_EQ(s.at_path("/Group/Twin[1]")->tag(), "Enemy");
  EXPECT_EQ(s.at_path("/Group/Twin[0]")->tag(), "Player");
  // An index past the last twin gives null rather than the nearest match.
  EXPECT_EQ(s.at_path("/Group/Twin[2]"), nullptr);
  EXPECT_EQ(s.at_path("/Hidden")->active(), false);
  // A path has to start with a slash, and an empty part in the middle isn't skipped. Both mistakes
  // give null.
  EXPECT_EQ(s.at_path("Group"), nullptr);
  EXPECT_EQ(s.at_path("/Group//Twin"), nullptr);
}

// The car's yaw of 90 degrees turns the seat's local (0, 1, 2) into (2, 1, 0). Adding the car's
// (10, 0, 0) gives (12, 1, 0).
TEST_F(LifecycleTest, ChildrenFollowTheirParentsTransform) {
  open_objects(R"([ { "name": "Car", "position": [10, 0, 0], "rotation": [0, 90, 0], "children": [
                      { "name": "Seat", "position": [0, 1, 2] } ] } ])");
  const glm::vec3 seat = h->object("/Car/Seat").position();
  EXPECT_NEAR(seat.x, 12.0f, 1e-4);  // +z of the car points along world +x after 90 degrees of yaw
  EXPECT_NEAR(seat.y, 1.0f, 1e-4);
  EXPECT_NEAR(seat.z, 0.0f, 1e-4);
  // Leaving the parent keeps the world position, so the local values have to be worked out again.
  // The path shortens to "/Seat" as well.
  h->object("/Car/Seat").set_parent(nullptr);
  EXPECT_NEAR(h->object("/Seat").position().x, 12.0f, 1e-4);
  EXPECT_NEAR(h->object("/Car").forward().x, 1.0f, 1e-4);
}

// The pose an object has from its own and its parents' local values, worked out afresh.
glm::mat4 chain_matrix(const engine::Object& o) {
  // Scale is applied first, then rotation, then translation. The products below are compared for
  // exact equality, so this order has to match the engine's.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), o.local_position()) * glm::mat4_cast(o.local_rotation()) *
                          glm::scale(glm::mat4(1.0f), o.local_scale());
  // The parent's matrix goes on the left, up to a root, whose local matrix is its world matrix.
  return o.parent() ? chain_matrix(*o.parent()) * local : local;
}

TEST_F(LifecycleTest, AWorldPoseReadOnceFollowsEveryLaterChangeAboveIt) {
  // Each change comes after the hand's pose was read, so a pose kept from
  // before it would show.
  open_objects(R"([ { "name": "Car", "position": [10, 0, 0], "children": [
                      { "name": "Seat", "position": [0, 1, 0], "children": [ { "name": "Hand", "position": [0.5, 0, 1] } ] } ] },
                    { "name": "Crate", "position": [0, 20, 0], "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ],
                      "children": [ { "name": "Lid", "position": [0, 0.5, 0] } ] },
                    { "name": "Truck", "position": [-5, 0, 3], "rotation": [0, 45, 0] } ])");
  // The changes build on one another and run in this order. Each looks its object up by path when
  // it runs, and from the fifth on the seat hangs under the truck, so moving an entry can break
  // the paths after it.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"grandparent moved", [&] { h->object("/Car").set_position({1, 2, 3}); }},
      {"grandparent turned", [&] { h->object("/Car").set_euler_angles({0, 90, 0}); }},
      {"parent turned locally", [&] { h->object("/Car/Seat").set_local_rotation(engine::quat_from_euler({30, 0, 0})); }},
      {"parent scaled", [&] { h->object("/Car/Seat").set_local_scale({2, 2, 2}); }},
      {"parent handed to another", [&] { h->object("/Car/Seat").set_parent(&h->object("/Truck")); }},
      {"new parent moved", [&] { h->object("/Truck").set_local_position({7, 0, 7}); }},
      {"hand itself moved", [&] { h->object("/Truck/Seat/Hand").set_position({0, 0, 0}); }},
  };
  const char* hand = "/Car/Seat/Hand";
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    (void)h->object(hand).position();
    (void)h->object(hand).rotation();
    change();
    // The hand's path changes along with its seat's parent, so the look-up after the change needs
    // the new one.
    if (std::string(what) == "parent handed to another") hand = "/Truck/Seat/Hand";
    const engine::Object& o = h->object(hand);
    const glm::mat4 expected = chain_matrix(o);
    EXPECT_EQ(o.world_matrix(), expected);
    EXPECT_EQ(o.position(), glm::vec3(chain_matrix(*o.parent()) * glm::vec4(o.local_position(), 1.0f)));
    // The hand sits exactly three levels deep both before and after the move to the truck, so
    // three local rotations, outermost first, make up its world rotation.
    EXPECT_EQ(o.rotation(), o.parent()->parent()->local_rotation() * o.parent()->local_rotation() * o.local_rotation());
  }
  // A pose set in the world lands there, under a parent moved since the last one.
  h->object("/Truck").set_position({3, 0, -2});
  // The world point has to be taken back through a parent that is turned and scaled by 2. That
  // rounds, hence a tolerance here where the checks above are exact.
  h->object("/Truck/Seat/Hand").set_position({1, 1, 1});
  EXPECT_LT(glm::distance(h->object("/Truck/Seat/Hand").position(), glm::vec3(1, 1, 1)), 1e-4f);
  // A body's pose written by the physics step moves what hangs below it.
  const float lid_before = h->object("/Crate/Lid").position().y;
  // The lid has no body of its own, so it can drop only by following the falling crate.
  h->frames(10);
  const engine::Object& lid = h->object("/Crate/Lid");
  EXPECT_LT(lid.position().y, lid_before - 0.01f);
  EXPECT_EQ(lid.world_matrix(), chain_matrix(lid));
}

// A template is named either by the path of an object in the scene or by the bare name of a file
// under prefabs. References that point inside the template move to the copy, and those that point
// outside stay.
TEST_F(LifecycleTest, TemplateCopiesRemapReferencesInsideTheCopy) {
  content.write("prefabs/bullet.json", R"({ "format": 1, "object": { "name": "Bullet", "tag": "Pbullet",
      "components": [ { "type": "Probe", "label": "bullet", "target": "./Trail" } ],
      "children": [ { "name": "Trail" } ] } })");
  // The inactive holder keeps the template itself from running, since its components are not live.
  open_objects(R"([ { "name": "Templates", "active": false, "children": [
                      { "name": "Enemy", "components": [ { "type": "Probe", "label": "e", "target": "/Templates/Enemy/Gun",
                                                           "items": ["/World"] } ],
                        "children": [ { "name": "Gun" } ] } ] },
                    { "name": "World" } ])");
  journal().clear();
  engine::Object& copy = h->scene().instantiate(engine::Template("/Templates/Enemy"), {1, 2, 3}, glm::quat(1, 0, 0, 0));
  // The copy is placed at the root of the scene and not beside its template, which is why it can
  // be active at once.
  EXPECT_EQ(copy.path(), "/Enemy");
  EXPECT_TRUE(copy.active());  // the template's root is active; only its parent was hidden
  auto* p = copy.get<Probe>();
  EXPECT_EQ(p->target->path(), "/Enemy/Gun");  // inside the copy
  EXPECT_EQ(p->items[0]->path(), "/World");     // outside: unchanged
  EXPECT_EQ(copy.position(), glm::vec3(1, 2, 3));
  // Awake and enable have run by the time instantiate() returns. Start is missing because no frame
  // has passed.
  EXPECT_THAT(notes(), ElementsAre("e:awake", "e:enable"));

  engine::Object& b = h->scene().instantiate(engine::Template("bullet"), {0, 0, 5}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(b.tag(), "Pbullet");
  EXPECT_EQ(b.get<Probe>()->target->path(), "/Bullet/Trail");
  EXPECT_THROW(h->scene().instantiate(engine::Template("nothing"), {}, glm::quat(1, 0, 0, 0)), engine::LoadError);
}

TEST_F(LifecycleTest, ATemplateCopiedAgainAfterItsFileChangedIsTheNewOne) {
  // Parsed files are kept for reuse; a rewrite of the same length, at once,
  // must still be seen, and a broken file is an error every time.
  content.write("prefabs/flash.json", R"({ "format": 1, "object": { "name": "Flash1" } })");
  open_objects(R"([ { "name": "World" } ])");
  // Each call makes one more object in the scene and returns its name, which tells which text of
  // the file was used.
  auto copy = [&] { return h->scene().instantiate(engine::Template("flash"), {}, glm::quat(1, 0, 0, 0)).name(); };
  EXPECT_EQ(copy(), "Flash1");
  EXPECT_EQ(copy(), "Flash1");
  // "Flash1" and "Flash2" have the same length, so a check of the file's size alone would miss
  // this change.
  content.write("prefabs/flash.json", R"({ "format": 1, "object": { "name": "Flash2" } })");
  EXPECT_EQ(copy(), "Flash2");
  content.write("prefabs/flash.json", R"({ "format": 1, "object": { "name": "Flash2" )");
  EXPECT_THROW(copy(), engine::LoadError);
  // The second failure shows that neither the broken text nor the last good copy is handed out
  // after a first error.
  EXPECT_THROW(copy(), engine::LoadError);
  content.write("prefabs/flash.json", R"({ "format": 1, "object": { "name": "Flash3" } })");
  EXPECT_EQ(copy(), "Flash3");
}

// Handlers run in the order of the components. The Text between the two probes has no handler for
// the message and is passed over, and a message that nobody handles is no error.
TEST_F(LifecycleTest, MessagesReachEveryComponentThatHandlesThem) {
  open_objects(R"([ { "name": "Car", "components": [ { "type": "Probe", "label": "one" }, { "type": "Text" },
                                                      { "type": "Probe", "label": "two" } ] },
                    { "name": "Hero" } ])");
  journal().clear();
  h->engine().send_message(h->object("/Car"), "hello", engine::Arg::of(h->object("/Hero")));
  h->engine().send_message(h->object("/Car"), "nobody_handles_this");
  EXPECT_THAT(notes(), ElementsAre("one:hello from Hero", "two:hello from Hero"));
}

// With a wait of one second, 2.5 seconds give two ticks and leave the third half way. A time scale
// of 0 holds it there for any length of run.
TEST_F(LifecycleTest, RoutinesRunOnGameTimeAndEndWhenTheirObjectIsHidden) {
  open_objects(R"([ { "name": "T", "components": [ { "type": "Ticker", "speed": 1.0 } ] } ])");
  h->run(2.5);
  EXPECT_THAT(notes(), ElementsAre("tick 1", "tick 2"));
  h->engine().clock().set_time_scale(0);
  h->run(5);
  EXPECT_EQ(notes().size(), 2u);
  h->engine().clock().set_time_scale(1);
  h->object("/T").set_active(false);
  h->run(3);
  EXPECT_EQ(notes().size(), 2u);
  // Hiding ends the routine instead of pausing it, so nothing is left to resume.
  EXPECT_EQ(h->engine().running_routines(), 0u);
  h->object("/T").set_active(true);  // a new run: a full wait before the next tick
  // A resumed wait would already have its half second and would tick within these 0.9 seconds. The
  // tick then comes by 1.1 seconds and is numbered 3, so the count outlives the hiding.
  h->run(0.9);
  EXPECT_EQ(notes().size(), 2u);
  h->run(0.2);
  EXPECT_THAT(notes(), ElementsAre("tick 1", "tick 2", "tick 3"));
}

TEST_F(LifecycleTest, ARemovedComponentStopsAtOnceAndLeavesItsObjectAtTheEndOfTheFrame) {
  open_objects(R"([ { "name": "Car", "components": [ { "type": "Probe", "label": "gone", "log_updates": true },
                                                      { "type": "Probe", "label": "stays" } ] } ])");
  h->frames(1);
  // Both components are of type Probe, so the one to remove is picked by its place in the list.
  // The reference must not be used after the next frame, when the component is destroyed.
  Probe& gone = *static_cast<Probe*>(h->object("/Car").components()[0].get());
  // This step is due half a second from now, well inside the one-second run at the end of the
  // test.
  gone.schedule("a", 0.5);
  journal().clear();
  h->object("/Car").remove(gone);
  EXPECT_THAT(notes(), ElementsAre("gone:disable"));
  EXPECT_FALSE(gone.live());
  gone.set_enabled(true);  // a removed component stays off
  EXPECT_EQ(h->object("/Car").components().size(), 2u);  // until the end of the frame
  h->frames(1);
  EXPECT_THAT(notes(), ElementsAre("gone:disable", "gone:destroy"));
  ASSERT_EQ(h->object("/Car").components().size(), 1u);
  EXPECT_EQ(probe("/Car").label, "stays");
  h->run(1);  // its pending step died with it
  EXPECT_THAT(notes(), ElementsAre("gone:disable", "gone:destroy"));
  // A command finds the component by its type, so it now reaches the probe that was second.
  EXPECT_EQ(h->cmd("get /Car:Probe.label"), "ok \"stays\"");
}

// The handler adds its argument to the number and returns the sum, 1 + 41 = 42. The two refused
// calls leave it at 42, as the last line checks.
TEST_F(LifecycleTest, HandlersTakeArgumentsAndRefuseWrongOnes) {
  open_objects(R"([ { "name": "P", "components": [ { "type": "Probe", "number": 1 } ] } ])");
  EXPECT_EQ(h->cmd("call /P:Probe.add 41"), "ok 42");
  EXPECT_EQ(h->cmd("call /P:Probe.add \"x\""), "error: this operation takes an integer argument");
  EXPECT_EQ(h->cmd("call /P:Probe.nothing"), "error: Probe has no operation nothing");
  EXPECT_EQ(h->value("get /P:Probe.number"), 42);
}

}  // namespace
}  // namespace test
