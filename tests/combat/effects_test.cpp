// The one-shot helpers: each removes its object after its own time, counted
// from when the object starts; the death animation waits until it is first
// enabled; the damage thrower sends one object from its muzzle.
#include "combat/effects.h"
#include "combat/health.h"
#include "engine/animation.h"
#include "engine/physics/physics.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace test {
namespace {

struct Lifetime {
  const char* type;
  double seconds;
};

TEST(EffectsTest, EachHelperRemovesItsObjectAfterItsTime) {
  const Lifetime lifetimes[] = {{"DestroyFlame", 0.2}, {"DestroyBlood", 1.0}, {"DestroyDamage", 1.0},
                                {"DestroyFade", 4.0},  {"AutoDie", 10.0}};
  Harness h;
  std::string objects;
  for (const Lifetime& l : lifetimes)
    objects += std::string(objects.empty() ? "" : ",") + R"({ "name": ")" + l.type + R"(", "components": [ { "type": ")" +
               l.type + R"(" } ], "children": [ { "name": "Part" } ] })";
  // One that is hidden at the start counts from when it is first shown.
  objects += R"(, { "name": "Later", "active": false, "components": [ { "type": "DestroyBlood" } ] })";
  h.load_json(R"({ "format": 1, "objects": [ )" + objects + " ] }");
  const double t0 = h.engine().scene_time();
  // Just before and just after each time, every helper's object is there or gone.
  for (const double probe : {0.15, 0.25, 0.95, 1.05, 3.95, 4.05, 9.95, 10.05}) {
    h.run(t0 + probe - h.engine().scene_time());
    for (const Lifetime& l : lifetimes)
      EXPECT_EQ(h.exists(std::string("/") + l.type), probe < l.seconds) << l.type << " at " << probe << " s";
  }
  EXPECT_TRUE(h.exists("/Later"));
  h.object("/Later").set_active(true);
  h.run(0.95);
  EXPECT_TRUE(h.exists("/Later"));
  h.run(0.1);
  EXPECT_FALSE(h.exists("/Later"));
}

TEST(EffectsTest, TheDeathAnimationPlaysWhenFirstEnabledAndTheBodyGoesTwoSecondsLater) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "prefab": "actor", "name": "Beaten", "set": { ":Animation.clips": ["Idle", "death backward"] } } ] })");
  auto& die = h.object("/Beaten").add<combat::DieAnimation>();
  die.set_enabled(false);
  h.run(3.0);
  EXPECT_TRUE(h.exists("/Beaten"));
  EXPECT_EQ(h.component<engine::Animation>("/Beaten").clip, "Idle");

  die.set_enabled(true);
  h.frames(1);
  EXPECT_EQ(h.component<engine::Animation>("/Beaten").clip, "death backward");
  h.run(1.9);
  EXPECT_TRUE(h.exists("/Beaten"));
  h.run(0.15);
  EXPECT_FALSE(h.exists("/Beaten"));
}

TEST(EffectsTest, TheDamageThrowerSendsOneObjectFromItsMuzzle) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Fist", "position": [2, 1, 0], "rotation": [0, 90, 0], "components": [
      { "type": "Damaging", "Bullet": "/Punch", "BarrelEnd": "/Fist/Knuckles" } ],
      "children": [ { "name": "Knuckles", "position": [0, 0, 0.3] } ] },
    { "name": "Punch", "tag": "pdamage", "position": [0, -50, 0], "components": [
      { "type": "Rigidbody", "mass": 0.5, "useGravity": false }, { "type": "BoxCollider", "size": [0.2, 0.2, 0.2] },
      { "type": "DestroyDamage" } ] } ] })");
  h.frames(1);
  h.cmd("call /Fist:Damaging.DoDamage");
  h.frames(2);
  engine::Object* thrown = nullptr;
  for (const auto& o : h.scene().roots())
    if (o->name() == "Punch" && o->position().y > 0) thrown = o.get();
  ASSERT_NE(thrown, nullptr);
  EXPECT_TRUE(thrown->has_tag("pdamage"));
  // From the knuckles along the fist's forward (+x here), with 2 N over one step of half a kilo.
  EXPECT_NEAR(glm::length(thrown->position() - glm::vec3(2.3f, 1, 0)), 0.0f, 0.01f);
  const glm::vec3 v = thrown->get<engine::Rigidbody>()->velocity;
  EXPECT_NEAR(v.x, 2.0f * 0.02f / 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace test
