// Civilians, brawlers and crowd fighters on a small ground with a "Player"
// that stands where the test puts him (a body like the hero's, with his
// health and bare hands), and the crowd area and the sidewalk walkers on the
// real mission scene.
#include "combat/extras.h"
#include "combat/health.h"
#include "engine/animation.h"
#include "engine/physics/physics.h"
#include "combat/effects.h"
#include "platform/city.h"
#include "platform/hero.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

namespace test {
namespace {

constexpr const char* kHero = "/3rdPersonController";

// The ground, the player facing north from (0, 0, -10), his health bar, and
// the extras the test adds (objects written like the scene's).
std::string arena(const std::string& extras) {
  return R"({ "format": 1, "objects": [
    { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
    { "name": "Bar", "components": [ { "type": "Slider", "min": 0, "max": 50 } ] },
    { "name": "3rdPersonController", "tag": "Player", "position": [0, 0, -10], "components": [
      { "type": "Rigidbody", "mass": 75, "freezeRotation": [1, 1, 1] },
      { "type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0] },
      { "type": "Animator" },
      { "type": "HealthCount", "HealthValue": 50, "HealthBar": "/Bar:Slider" },
      { "type": "HeroMelee", "punchBlow": "hero_blow", "fist": "/3rdPersonController/Fist", "kickBlow": "hero_blow", "foot": "/3rdPersonController/Foot" } ],
      "children": [ { "name": "Fist", "position": [0.15, 1.3, 0.5] }, { "name": "Foot", "position": [0.1, 0.6, 0.55] } ] })" +
         (extras.empty() ? "" : ", " + extras) + " ] }";
}

class ExtrasTest : public testing::Test {
 protected:
  // Before the first frame: a civilian made a brawler, a crowd walker a fighter.
  void brawler(const std::string& path) { h.component<combat::run>(path).set_enabled(true); }
  void fighter(const std::string& path) {
    h.component<combat::Move>(path).set_enabled(false);
    h.component<combat::testfunction>(path).set_enabled(true);
  }
  engine::Object& hero() { return h.object(kHero); }
  void put_hero(glm::vec3 at, float yaw = 0.0f) {
    hero().set_position(at);
    hero().set_rotation(engine::quat_from_euler({0, yaw, 0}));
  }
  std::string clip(const std::string& path) { return h.component<engine::Animation>(path).clip; }
  int health() { return h.component<combat::HealthCount>(kHero).HealthValue; }
  // Root objects of that name now in the scene.
  int count(const std::string& name) {
    int n = 0;
    for (const auto& o : h.scene().roots())
      if (o->name() == name && !o->destroyed()) ++n;
    return n;
  }
  double now() { return h.engine().scene_time(); }
  void run_to(double t) {
    if (t > now()) h.run(t - now());
  }

  Harness h;
};

TEST_F(ExtrasTest, ABumpedCivilianReelsThenRunsAtTheHeroAndTradesBlows) {
  h.load_json(arena(R"({ "prefab": "civilian", "name": "Civ", "position": [0, 0, 0], "rotation": [0, 180, 0] })"));
  h.frames(2);
  // Walking, it keeps 0.03 m a frame along its way.
  const glm::vec3 p0 = h.object("/Civ").position();
  h.frames(10);
  EXPECT_NEAR(glm::distance(h.object("/Civ").position(), p0), 0.3f, 0.02f);

  // The hero steps into its way: it reels, its route walker goes.
  const glm::vec3 at = h.object("/Civ").position();
  put_hero(at + glm::vec3(0, 0, -0.45f));
  ASSERT_TRUE(h.run_until([&] { return clip("/Civ") == "hit_front"; }, 1.0));
  const double bump = now();
  EXPECT_FALSE(h.active("/Civ/Ai"));
  EXPECT_FALSE(h.component<combat::run>("/Civ").enabled());
  // A second later it is a brawler; he steps back 4 m out of its reach.
  put_hero(at + glm::vec3(0, 0, -4.5f));
  run_to(bump + 1.05);
  EXPECT_EQ(h.object("/Civ").get<combat::people>(), nullptr);
  EXPECT_TRUE(h.component<combat::run>("/Civ").enabled());
  EXPECT_TRUE(h.component<combat::LookAtPlayer>("/Civ").enabled());
  EXPECT_EQ(clip("/Civ"), "run");
  EXPECT_EQ(h.component<combat::run>("/Civ").DamageValue, 20);

  // It runs at him: the contact throws one blow (2 of his health) and starts
  // the punch, the kick a second later and the run again after two.
  ASSERT_TRUE(h.run_until([&] { return clip("/Civ") == "attack_hand"; }, 3.0));
  const double hit = now();
  EXPECT_FALSE(h.component<combat::run>("/Civ").isfighting);
  EXPECT_EQ(count("Blow"), 1);
  h.run(0.3);
  EXPECT_EQ(health(), 48);
  run_to(hit + 0.95);
  EXPECT_EQ(clip("/Civ"), "attack_hand");
  run_to(hit + 1.05);
  EXPECT_EQ(clip("/Civ"), "attack_kick");
  run_to(hit + 2.05);
  EXPECT_EQ(clip("/Civ"), "run");
  EXPECT_TRUE(h.component<combat::run>("/Civ").isfighting);
}

TEST_F(ExtrasTest, EachNewContactThrowsABlowAndItsOwnRunAgainComesTwoSecondsOn) {
  // A brawler standing still, facing south; the hero steps into it twice.
  h.load_json(arena(R"({ "prefab": "civilian", "name": "Brawler", "position": [0, 0, 0], "rotation": [0, 180, 0],
      "set": { ":people.isfight": false, ":run.isfighting": false } })"));
  brawler("/Brawler");
  h.frames(2);
  auto& b = h.component<combat::run>("/Brawler");
  const auto touch = [&] {
    put_hero({0, 0, -0.5f}, 0.0f);
    EXPECT_TRUE(h.run_until([&] { return clip("/Brawler") == "attack_hand"; }, 0.5));
    return now();
  };
  const double first = touch();
  EXPECT_EQ(count("Blow"), 1);
  put_hero({0, 0, -3}, 0.0f);
  h.run(0.3);
  h.component<engine::Animation>("/Brawler").play("run");
  const double second = touch();
  EXPECT_LT(second - first, 1.0);
  EXPECT_EQ(count("Blow"), 2);
  // The first contact's run-again comes at its own time, though the second
  // contact stopped him since; the second's comes later still.
  run_to(second + 1.05);
  EXPECT_EQ(clip("/Brawler"), "attack_kick");
  EXPECT_FALSE(b.isfighting);
  run_to(first + 2.05);
  EXPECT_TRUE(b.isfighting);
  EXPECT_EQ(clip("/Brawler"), "run");
  b.isfighting = false;
  put_hero({0, 0, -6}, 0.0f);  // out of reach: no third contact
  run_to(second + 1.95);
  EXPECT_FALSE(b.isfighting);
  run_to(second + 2.05);
  EXPECT_TRUE(b.isfighting);
  EXPECT_EQ(clip("/Brawler"), "run");
}

TEST_F(ExtrasTest, ABrawlerTakesTwentyBlowsAndGoesTwoSecondsAfterTheLast) {
  // A brawler standing still 1.2 m ahead of the hero, facing him.
  h.load_json(arena(R"({ "prefab": "civilian", "name": "Brawler", "position": [0, 0, -8.8], "rotation": [0, 180, 0],
      "set": { ":people.isfight": false, ":run.isfighting": false } })"));
  brawler("/Brawler");
  h.frames(2);
  auto& brawler_run = h.component<combat::run>("/Brawler");
  auto& hands = h.component<platform::HeroMelee>(kHero);
  for (int blow = 1; blow <= 19; ++blow) {
    // Kicks and punches alike count one each.
    if (blow % 4 == 0) {
      hands.kick();
      h.run(hands.kickCooldown + 0.02);
    } else {
      hands.punch();
      h.run(hands.punchCooldown + 0.02);
    }
    ASSERT_EQ(brawler_run.DamageValue, 20 - blow) << "after blow " << blow;
  }
  // His blows are gone once past his reach.
  EXPECT_EQ(count("HeroBlow"), 0);
  EXPECT_TRUE(h.exists("/Brawler"));
  EXPECT_FALSE(h.component<combat::DieAnimation>("/Brawler").enabled());

  hands.punch();
  ASSERT_TRUE(h.run_until([&] { return h.object("/Brawler").get<combat::run>() == nullptr; }, 0.5));
  const double beaten = now();
  EXPECT_TRUE(h.component<combat::DieAnimation>("/Brawler").enabled());
  h.frames(1);
  EXPECT_EQ(clip("/Brawler"), "death backward");
  run_to(beaten + 1.9);
  EXPECT_TRUE(h.exists("/Brawler"));
  run_to(beaten + 2.1);
  EXPECT_FALSE(h.exists("/Brawler"));
}

TEST_F(ExtrasTest, BlowsWaitForTheCooldownAndNeverGoWhileTheHeroIsDeadOrPaused) {
  h.load_json(arena(""));
  h.frames(2);
  auto& hands = h.component<platform::HeroMelee>(kHero);
  hands.punch();
  hands.punch();  // too soon: no second blow
  h.frames(1);
  EXPECT_EQ(count("HeroBlow"), 1);
  EXPECT_TRUE(h.component<engine::Animator>(kHero).get_bool("punch"));
  h.run(hands.punchCooldown);
  EXPECT_EQ(count("HeroBlow"), 0);
  EXPECT_FALSE(h.component<engine::Animator>(kHero).get_bool("punch"));

  // A press while the pause holds time still, and one after his death.
  h.engine().clock().set_time_scale(0);
  h.frames(1);
  hands.kick();
  h.frames(1);
  EXPECT_EQ(count("HeroBlow"), 0);
  h.engine().clock().set_time_scale(1);
  h.frames(1);
  h.component<engine::Animator>(kHero).set_bool("Dead", true);
  hands.kick();
  h.frames(1);
  EXPECT_EQ(count("HeroBlow"), 0);
}

TEST_F(ExtrasTest, EveryBrawlerGloatsOnceWhenTheHeroDies) {
  h.load_json(arena(R"({ "prefab": "civilian", "name": "A", "position": [-3, 0, 0],
      "set": { ":people.isfight": false, ":run.isfighting": false } },
    { "prefab": "civilian", "name": "B", "position": [3, 0, 0],
      "set": { ":people.isfight": false, ":run.isfighting": false } })"));
  brawler("/A");
  brawler("/B");
  h.frames(2);
  h.component<combat::HealthCount>(kHero).HealthValue = 0;
  h.frames(2);
  for (const char* b : {"/A", "/B"}) {
    EXPECT_EQ(clip(b), "act-3") << b;
    EXPECT_EQ(h.object(b).get<combat::run>(), nullptr) << b;
    EXPECT_FLOAT_EQ(h.component<engine::Rigidbody>(b).mass, 2000.0f) << b;
  }
  // Nothing plays it again, and nothing else follows.
  h.component<engine::Animation>("/A").play("run");
  h.run(1.0);
  EXPECT_EQ(clip("/A"), "run");
  EXPECT_EQ(clip("/B"), "act-3");
}

// A crowd fighter, switched on as the crowd's controller switches it.
std::string crowd_fighter(const std::string& name, glm::vec3 at, int damage) {
  char pos[64];
  std::snprintf(pos, sizeof pos, "[%g, %g, %g]", at.x, at.y, at.z);
  return R"({ "prefab": "crowd_walker", "name": ")" + name + R"(", "position": )" + pos +
         R"(, "rotation": [0, 180, 0], "set": { ":testfunction.DamageValue": )" + std::to_string(damage) + " } }";
}

TEST_F(ExtrasTest, ACrowdFighterStrikesEveryCooldownOnlyWhileItTouchesTheHero) {
  h.load_json(arena(crowd_fighter("Fighter", {0, 0, -7}, 3) + ", " + crowd_fighter("Weak", {20, 0, 0}, 0)));
  fighter("/Fighter");
  fighter("/Weak");
  h.frames(1);
  // One left at 0 by its template is beaten on its first frame.
  EXPECT_EQ(h.object("/Weak").get<combat::testfunction>(), nullptr);
  EXPECT_TRUE(h.component<combat::DieAnimation>("/Weak").enabled());

  auto& f = h.component<combat::testfunction>("/Fighter");
  EXPECT_EQ(clip("/Fighter"), "run");
  ASSERT_TRUE(h.run_until([&] { return f.IsClose; }, 3.0));
  // Touching: it stands, fights, and strikes every 1.2 s (the first when
  // its timer, 1 s at its creation, runs out).
  EXPECT_TRUE(f.IsFighting);
  EXPECT_EQ(clip("/Fighter"), "attack_hand");
  const glm::vec3 stood = h.object("/Fighter").position();
  int blows = 0;
  const double touched = now();
  while (now() < touched + 3.0) {
    h.frames(1);
    for (const auto& o : h.scene().roots())
      if (o->name() == "Blow" && o->get<combat::DestroyDamage>() && o->position().y > -100.0f) {
        ++blows;
        o->set_position({0, -200, 0});  // counted: out of the way
      }
  }
  EXPECT_GE(blows, 2);
  EXPECT_LE(blows, 3);
  EXPECT_LT(glm::distance(h.object("/Fighter").position(), stood), 0.2f);
  EXPECT_LT(health(), 50);

  // He steps away: the touch ends, it runs after him and strikes no more.
  put_hero({0, 0, -20});
  ASSERT_TRUE(h.run_until([&] { return !f.IsClose; }, 0.5));
  EXPECT_FALSE(f.IsFighting);
  EXPECT_EQ(clip("/Fighter"), "run");
  const glm::vec3 left = h.object("/Fighter").position();
  h.run(1.0);
  EXPECT_EQ(count("Blow"), 0);
  EXPECT_NEAR(glm::distance(h.object("/Fighter").position(), left), 60 * 0.035f, 0.1f);
}

TEST_F(ExtrasTest, TheHerosBlowsBeatACrowdFighter) {
  h.load_json(arena(crowd_fighter("Fighter", {0, 0, -8.8f}, 2)));
  fighter("/Fighter");
  h.frames(1);
  h.component<combat::testfunction>("/Fighter").IsClose = true;  // held where it stands
  auto& hands = h.component<platform::HeroMelee>(kHero);
  hands.punch();
  h.run(hands.punchCooldown + 0.02);
  h.component<combat::testfunction>("/Fighter").IsClose = true;
  EXPECT_EQ(h.component<combat::testfunction>("/Fighter").DamageValue, 1);
  hands.punch();
  h.run(0.1);
  EXPECT_EQ(h.object("/Fighter").get<combat::testfunction>(), nullptr);
  EXPECT_EQ(clip("/Fighter"), "death backward");
}

// A car runs into two fighters: only the one named "Traffic 1" runs them over.
struct RunOver {
  const char* car;
  bool dies;
};

TEST_F(ExtrasTest, OnlyTheCarNamedTraffic1RunsACrowdFighterOver) {
  for (const RunOver& r : {RunOver{"Traffic 1", true}, RunOver{"Traffic 2", false}}) {
    h.load_json(arena(crowd_fighter("Fighter", {30, 0, 0}, 3) + R"(, { "name": ")" + r.car +
                      R"(", "tag": "traffic", "position": [30, 0.9, 12], "rotation": [0, 180, 0], "components": [
        { "type": "Rigidbody", "mass": 1200, "useGravity": false, "freezeRotation": [1, 1, 1] },
        { "type": "BoxCollider", "size": [1.9, 1.4, 4.4] } ] })"));
    fighter("/Fighter");
    h.frames(1);
    h.component<combat::testfunction>("/Fighter").IsClose = true;  // held on the car's way
    h.component<engine::Rigidbody>(std::string("/") + r.car).velocity = {0, 0, -12};
    ASSERT_TRUE(h.run_until([&] { return !h.exists("/Fighter") || clip("/Fighter") == "death backward"; }, 2.0) ||
                !r.dies)
        << r.car;
    if (r.dies) {
      const double hit = now();
      EXPECT_TRUE(h.exists("/Fighter"));
      run_to(hit + 0.25);
      EXPECT_FALSE(h.exists("/Fighter")) << r.car;
    } else {
      EXPECT_TRUE(h.exists("/Fighter")) << r.car;
      EXPECT_NE(clip("/Fighter"), "death backward");
    }
  }
}

// ---- on the mission scene --------------------------------------------------

TEST(ExtrasSceneTest, TheCrowdSpawnsWhileTheHeroIsInItsAreaAndStopsWhenHeLeaves) {
  Harness h;
  h.set_store("Levelnumber", 0);
  h.load("Scene1");
  h.frames(2);
  const auto walkers = [&] { return h.scene().find_all_with_tag("populate1"); };
  h.run(3.0);
  EXPECT_TRUE(walkers().empty()) << "nothing spawns before he comes";
  EXPECT_FALSE(h.active("/Crowd/Exits"));

  // Onto the area's north edge, clear of the lanes.
  auto& hero = h.object("/3rdPersonController");
  hero.set_position({264, 0.05f, 57});
  ASSERT_TRUE(h.run_until([&] { return h.active("/Crowd/Exits"); }, 1.0));
  const double entered = h.engine().scene_time();
  EXPECT_TRUE(h.active("/Crowd/Entrances"));
  h.run(2.1);
  EXPECT_FALSE(h.active("/Crowd/Entrances"));

  // The middle lane's walkers turn fighter at the kiosk; the side lanes' go at the planters.
  int spawned = 0, fighters = 0;
  std::set<std::uint32_t> seen;
  while (h.engine().scene_time() < entered + 20.0) {
    h.run(0.5);
    for (engine::Object* w : walkers()) {
      if (seen.insert(w->handle().index).second) ++spawned;
      if (auto* f = w->get<combat::testfunction>(); f && f->enabled()) {
        EXPECT_FALSE(w->get<combat::Move>()->enabled());
      }
    }
  }
  for (engine::Object* w : walkers())
    if (auto* f = w->get<combat::testfunction>(); f && f->enabled()) ++fighters;
  EXPECT_GE(spawned, 10);
  EXPECT_GE(fighters, 1);
  EXPECT_LT(static_cast<int>(walkers().size()), spawned) << "the planters removed none";

  // Out by the west exit: spawners, removers and exits go, the arches come back.
  hero.set_position({254, 0.05f, 52.5f});
  ASSERT_TRUE(h.run_until([&] { return !h.active("/Crowd/Spawnpoints"); }, 1.0));
  EXPECT_FALSE(h.active("/Crowd/Removers"));
  EXPECT_FALSE(h.active("/Crowd/Exits"));
  EXPECT_TRUE(h.active("/Crowd/Entrances"));
  hero.set_position({300, 0.05f, 150});
  const std::size_t before = seen.size();
  h.run(6.5);  // past the longest spawn interval
  for (engine::Object* w : walkers()) seen.insert(w->handle().index);
  EXPECT_EQ(seen.size(), before) << "spawning goes on after he left";
}

TEST(ExtrasSceneTest, TheCitysTraffic1RunsOverAFighterInItsLane) {
  Harness h;
  h.set_store("Levelnumber", 0);
  h.load("Scene1");
  h.frames(2);
  ASSERT_TRUE(h.exists("/CityTraffic/Ring/Traffic 1"));
  // A fighter standing in the kerb lane of Ring Road South, ahead of the car.
  engine::Object& f = h.scene().instantiate(engine::Template("crowd_walker"), {110, 0.05f, -305.25f},
                                            engine::quat_from_euler({0, -90, 0}));
  f.get<combat::Move>()->set_enabled(false);
  auto* fight = f.get<combat::testfunction>();
  fight->set_enabled(true);
  h.frames(1);
  fight->IsClose = true;  // it holds its ground
  const engine::ObjectRef fighter(f);
  ASSERT_TRUE(h.run_until([&] { return !fighter || f.get<engine::Animation>()->clip == "death backward"; }, 6.0));
  ASSERT_TRUE(fighter) << "gone before its fall";
  h.run(0.25);
  EXPECT_FALSE(fighter);
}

TEST(ExtrasSceneTest, FortyCiviliansWalkTheSidewalksRoundTheirBlocks) {
  Harness h;
  h.set_store("Levelnumber", 0);
  h.load("Scene1");
  h.frames(2);
  const auto civilians = h.scene().find_all_with_tag("Civilian");
  ASSERT_EQ(civilians.size(), 40u);
  std::vector<glm::vec3> start;
  for (engine::Object* c : civilians) start.push_back(c->position());
  h.run(20.0);
  // Each is 36 m on (round a corner, for most) and still on a sidewalk, never on a street.
  auto street = platform::find_city(h.scene())->plan();
  ASSERT_NE(street, nullptr);
  for (std::size_t i = 0; i < civilians.size(); ++i) {
    const glm::vec3 p = civilians[i]->position();
    EXPECT_GT(glm::distance(p, start[i]), 25.0f) << civilians[i]->path();
    EXPECT_EQ(street->street_at({p.x, p.z}), nullptr) << civilians[i]->path() << " is on a street";
    EXPECT_NEAR(p.y, 0.0f, 0.2f) << civilians[i]->path();
    EXPECT_TRUE(civilians[i]->get<combat::people>() != nullptr) << civilians[i]->path() << " was bumped";
  }
}

}  // namespace
}  // namespace test
