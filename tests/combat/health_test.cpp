// The hero's health on the mission scene: 25 hits of 2 from 50 kill, the
// bar follows, "GameOver" comes 5 s after the first frame at 0 whatever
// happens next; pickups at 49 and at 50; enemy bullets and damage objects
// on a character other than the hero.
#include "tests/combat/combat_fixture.h"

namespace test {
namespace {

class HealthTest : public CombatTest {
 protected:
  engine::Slider& bar() { return h.component<engine::Slider>("/HUD/HealthBar"); }
  // A gunman's shot at the hero, from 3 m: it hits and is taken.
  void hit_hero() {
    engine::Object& b = shoot_at(hero(), "bullet_enemy", combat::EnemyFunctions::kShotForce, 3.0f, 1.0f);
    const engine::Handle bullet = b.handle();
    const int before = health().HealthValue;
    ASSERT_TRUE(h.run_until([&] { return health().HealthValue < before; }, 1.0));
    h.frames(1);
    EXPECT_EQ(engine::Slots::get(bullet), nullptr) << "the bullet is taken";
  }
};

TEST_F(HealthTest, TwentyFiveHitsOfTwoKillAndGameOverComesFiveSecondsAfterTheFirstFrameAtZero) {
  EXPECT_EQ(health().HealthValue, 50);
  EXPECT_FLOAT_EQ(bar().value, 50.0f);
  struct Along {
    int hits, health;
  };
  const Along along[] = {{1, 48}, {10, 30}, {24, 2}, {25, 0}};
  int hits = 0;
  double zero = 0;
  for (const Along& a : along) {
    while (hits < a.hits) {
      hit_hero();
      ++hits;
      if (health().HealthValue <= 0 && zero == 0) zero = now();
      EXPECT_FALSE(animator(kHero).get_bool("hurt")) << "a bullet plays no hurt";
    }
    EXPECT_EQ(health().HealthValue, a.health) << "after " << a.hits;
    EXPECT_FLOAT_EQ(bar().value, static_cast<float>(a.health));
    EXPECT_EQ(animator(kHero).get_bool("Dead"), a.health <= 0) << "after " << a.hits;
  }
  // Below 0 he keeps losing; the bar shows its bottom.
  hit_hero();
  EXPECT_EQ(health().HealthValue, -2);
  EXPECT_FLOAT_EQ(bar().value, 0.0f);

  // A pickup raises him back to 50; it does not call off the game over.
  place("health_pickup", hero().position() - kApron + glm::vec3(0, 0, 0.2f));
  ASSERT_TRUE(h.run_until([&] { return health().HealthValue == 50; }, 1.0));
  h.frames(1);
  EXPECT_FLOAT_EQ(bar().value, 50.0f);
  EXPECT_TRUE(animator(kHero).get_bool("Dead"));

  h.run(zero + 4.9 - now());
  EXPECT_EQ(h.scene().name(), "Scene1");
  h.run(0.2);
  EXPECT_EQ(h.scene().name(), "GameOver");
}

// The bar goes with the map it sits under: a cut-scene that hides the map
// leaves no bar floating over the picture, and it comes back with the map.
TEST_F(HealthTest, TheBarIsDrawnOnlyWhileTheMapIsShown) {
  auto bar_drawn = [&] {
    h.frames(1);
    const auto rect = engine::screen_rect(h.object("/HUD/HealthBar"), 1280, 720);
    for (const auto& item : h.engine().gui().items())
      if (rect && item.rect.x == rect->x && item.rect.y == rect->y) return true;
    return false;
  };
  ASSERT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(bar_drawn());
  h.object("/MapSystem").set_active(false);
  EXPECT_FALSE(bar_drawn());
  h.object("/MapSystem").set_active(true);
  EXPECT_TRUE(bar_drawn());
}

TEST_F(HealthTest, APickupRefillsBelowFiftyAndStaysAtFifty) {
  struct Case {
    int health;
    bool taken;
  };
  const Case cases[] = {{49, true}, {50, false}, {12, true}};
  Tally chimes("PickupSound");
  for (const Case& c : cases) {
    health().HealthValue = c.health;
    // Two steps ahead of him; he walks into it.
    engine::Object& kit = place("health_pickup", hero().position() - kApron + 2.0f * hero().forward() - glm::vec3(0, 0.05f, 0));
    const engine::Handle handle = kit.handle();
    const glm::vec3 start = hero().position();
    cmd("key down w");
    h.run_until([&] { return chimes.look(h.scene()), engine::Slots::get(handle) == nullptr; }, 2.0);
    cmd("key up w");
    h.frames(2);
    chimes.look(h.scene());
    EXPECT_EQ(engine::Slots::get(handle) == nullptr, c.taken) << "at " << c.health;
    EXPECT_EQ(health().HealthValue, c.taken ? 50 : c.health) << "at " << c.health;
    if (!c.taken) {
      EXPECT_LT(glm::length(hero().position() - start), 2.0f) << "he stands against it";
      h.scene().destroy(kit);
      h.frames(1);
    }
  }
  EXPECT_EQ(chimes.total(), 2);
}

TEST_F(HealthTest, APlayerBodyWithoutHealthTakesNoPickup) {
  engine::Object& kit = place("health_pickup", {5, 0, 0});
  engine::Object& crate = h.scene().create_object("Crate");
  crate.set_tag("Player");
  crate.add<engine::Rigidbody>().mass = 20;
  crate.add<engine::BoxCollider>();
  crate.set_position(kit.position() + glm::vec3(0, 1.5f, 0));
  h.run(1.5);
  EXPECT_TRUE(h.exists("/HealthPickup"));
}

// A character other than the hero, with his own bar.
class OtherCharacterTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    engine::Object& man = place("actor", {0, 0, -10});
    man.set_name("Civilian");
    man.add<engine::Rigidbody>().isKinematic = true;
    auto& capsule = man.add<engine::CapsuleCollider>();
    capsule.radius = 0.3f, capsule.height = 1.8f, capsule.center = {0, 0.9f, 0};
    engine::Object& bar = h.scene().create_object("CivilianBar");
    bar.add<engine::Slider>().max = 50;
    auto& health = man.add<combat::HealthCount>();
    health.HealthValue = 20;
    health.HealthBar = bar.get<engine::Slider>();
    h.frames(1);
  }
  combat::HealthCount& civilian() { return h.component<combat::HealthCount>("/Civilian"); }
  // A damage object (tag "pdamage") touching him at the chest, held where
  // the test puts it (a blow's object moves with the fist).
  engine::Object& blow(glm::vec3 offset) {
    engine::Object& d = h.scene().create_object("Blow");
    d.set_tag("pdamage");
    d.add<engine::Rigidbody>().isKinematic = true;
    d.add<engine::BoxCollider>().size = glm::vec3(0.2f);
    d.set_position(h.object("/Civilian").position() + offset);
    return d;
  }
};

TEST_F(OtherCharacterTest, EnemyBulletsPassHimByUntouchedAndCostNothing) {
  engine::Object& b = shoot_at(h.object("/Civilian"), "bullet_enemy", combat::EnemyFunctions::kShotForce, 3.0f, 1.0f);
  const engine::Handle bullet = b.handle();
  h.run(0.3);
  EXPECT_EQ(civilian().HealthValue, 20);
  EXPECT_NE(engine::Slots::get(bullet), nullptr) << "the bullet is not his to take";
  EXPECT_FALSE(h.component<engine::Animator>("/Civilian").get_bool("hurt"));
}

TEST_F(OtherCharacterTest, ADamageObjectHurtsOnEveryNewContactAndStays) {
  engine::Object& d = blow({0, 1.2f, 0.3f});
  h.frames(2);
  EXPECT_EQ(civilian().HealthValue, 18);
  EXPECT_TRUE(h.component<engine::Animator>("/Civilian").get_bool("hurt"));
  const double hurt = now();
  EXPECT_TRUE(h.exists("/Blow")) << "the damage object is not taken";

  h.run(hurt + 0.55 - now());
  EXPECT_TRUE(h.component<engine::Animator>("/Civilian").get_bool("hurt"));
  h.run(0.1);
  EXPECT_FALSE(h.component<engine::Animator>("/Civilian").get_bool("hurt"));
  EXPECT_EQ(civilian().HealthValue, 18) << "staying in contact is no new hit";

  // Away and back: a second contact, a second hit.
  d.set_position(d.position() + glm::vec3(0, 0, 3));
  h.run(0.1);
  d.set_position(d.position() - glm::vec3(0, 0, 3));
  h.run(0.1);
  EXPECT_EQ(civilian().HealthValue, 16);
}

}  // namespace
}  // namespace test
