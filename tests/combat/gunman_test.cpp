// Gunmen on the mission scene: the magazine of 15 and the 3 s reload, the
// three objects of every shot and their removal, the hit by the hero's
// bullets, death on the 20th, the body's removal 5 s later, and blood
// without shots on hits after death.
#include "engine/view/poses.h"
#include "tests/combat/combat_fixture.h"

#include <glm/geometric.hpp>

#include <vector>

namespace test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class GunmanTest : public CombatTest {};

TEST_F(GunmanTest, FifteenShotsToAMagazineThenThreeSecondsOfReload) {
  // He fights from the start; turned away from the hero and kept so, his
  // bullets fly off south over the empty apron.
  engine::Object& man = place("gunman", {0, 0, -12}, 180);
  man.get<combat::LookPlayer>()->set_enabled(false);
  auto& script = *man.get<combat::EnemyFunctions1>();
  const float interval = script.cooldown;
  const double t0 = now();

  Tally bullets("EnemyBullet"), flashes("MuzzleFlash"), reports("ShotSound");
  std::vector<double> shots;
  bool reload_seen_in_pause = false;
  while (shots.size() < 17 && now() < t0 + 15) {
    h.frames(1);
    const int fresh = bullets.look(h.scene());
    flashes.look(h.scene());
    reports.look(h.scene());
    if (fresh) {
      ASSERT_EQ(fresh, 1);
      shots.push_back(now());
      EXPECT_EQ(flashes.total(), bullets.total()) << "a flash with every shot";
      EXPECT_EQ(reports.total(), bullets.total()) << "a report with every shot";
    }
    if (shots.size() == 15 && now() > shots.back() + 0.5) reload_seen_in_pause |= animator("/Gunman").get_bool("reload");
  }
  ASSERT_EQ(shots.size(), 17u);
  EXPECT_NEAR(shots[0] - t0, 1.0, 2 * kFrame) << "his timer starts at 1 s";
  for (int i = 1; i < 15; ++i) {
    EXPECT_GE(shots[i] - shots[i - 1], interval - 1e-6) << "shot " << i + 1;
    EXPECT_LE(shots[i] - shots[i - 1], interval + kFrame + 1e-6) << "shot " << i + 1;
  }
  // The reload begins on the frame after the 15th shot; the first Idle runs
  // 3 s later and he shoots on the next frame.
  EXPECT_GE(shots[15] - shots[14], 3.0 + kFrame);
  EXPECT_LE(shots[15] - shots[14], 3.0 + 3 * kFrame + 1e-6);
  EXPECT_TRUE(reload_seen_in_pause);
  EXPECT_FALSE(animator("/Gunman").get_bool("reload"));
  EXPECT_NEAR(shots[16] - shots[15], interval, kFrame + 1e-6);

  // The Idle steps sent on every frame of the pause keep coming for 3 s more
  // and keep emptying his count: the second magazine runs longer than 15.
  int second = 2;
  double last = shots[16];
  while (now() < last + 2.0) {
    h.frames(1);
    if (bullets.look(h.scene())) ++second, last = now();
  }
  EXPECT_GT(second, 15);
  EXPECT_LE(second, 15 + static_cast<int>(3.0 / interval) + 1);
}

TEST_F(GunmanTest, EveryShotLeavesABulletAFlashAndAReportThatGoByThemselves) {
  engine::Object& man = place("gunman", {0, 0, -12}, 180);
  man.get<combat::LookPlayer>()->set_enabled(false);
  Tally bullets("EnemyBullet");
  ASSERT_TRUE(h.run_until([&] { return bullets.look(h.scene()) > 0; }, 2.0));
  const double shot = now();
  ASSERT_TRUE(h.exists("/MuzzleFlash"));
  ASSERT_TRUE(h.exists("/ShotSound"));
  EXPECT_EQ(h.component<engine::AudioSource>("/ShotSound").clip, "shot");
  EXPECT_TRUE(h.component<engine::AudioSource>("/ShotSound").playing());

  // Out of the muzzle along its forward, pushed once: 20000 N over one 0.02 s step of a 5 kg body.
  h.frames(2);
  engine::Object& bullet = h.object("/EnemyBullet");
  const glm::vec3 v = bullet.get<engine::Rigidbody>()->velocity;
  const glm::vec3 muzzle_forward = h.object("/Gunman/Body/Torso/Rifle/BarrelEnd").forward();
  EXPECT_NEAR(glm::length(v), 80.0f, 1.0f);
  EXPECT_GT(glm::dot(glm::normalize(v), muzzle_forward), 0.999f);

  const engine::Handle first = bullet.handle();
  auto alive = [&](engine::Handle handle) { return engine::Slots::get(handle) != nullptr; };
  const engine::Handle flash = h.object("/MuzzleFlash").handle(), report = h.object("/ShotSound").handle();
  struct Lifetime {
    engine::Handle handle;
    double seconds;
    const char* what;
  };
  const Lifetime lifetimes[] = {{flash, 0.2, "flash"}, {report, 1.0, "report"}, {first, 10.0, "bullet"}};
  for (const Lifetime& l : lifetimes) {
    h.run(shot + l.seconds - 0.05 - now());
    EXPECT_TRUE(alive(l.handle)) << l.what << " just before " << l.seconds << " s";
    h.run(0.1);
    EXPECT_FALSE(alive(l.handle)) << l.what << " just after " << l.seconds << " s";
  }
}

TEST_F(GunmanTest, TheHerosBulletsHitKillOnTheTwentiethAndTheBodyGoesFiveSecondsLater) {
  // A guard waits: no shot until he is hit.
  engine::Object& man = place("gunman_guard", {0, 0, -12}, 90);
  auto& script = *man.get<combat::EnemyFunctions>();
  auto& look = *man.get<combat::LookPlayer>();
  Tally enemy_bullets("EnemyBullet"), blood("Blood");
  h.run(3.0);
  EXPECT_EQ(enemy_bullets.look(h.scene()), 0);
  EXPECT_EQ(script.health, 20);
  EXPECT_FALSE(look.enabled());

  // The first hit: he bleeds, reels, turns to the hero and shoots at once
  // (his timer ran out long ago).
  engine::Object& bullet = shoot_at(man, "bullet_player", combat::FiringFunctionalities::kShotForce);
  const engine::Handle first = bullet.handle();
  ASSERT_TRUE(h.run_until([&] { return script.health < 20; }, 1.0));
  const double hit = now();
  EXPECT_EQ(script.health, 19);
  EXPECT_TRUE(look.enabled());
  EXPECT_TRUE(animator("/Guard").get_bool("hit"));
  EXPECT_EQ(blood.look(h.scene()), 1);
  h.frames(1);
  EXPECT_EQ(engine::Slots::get(first), nullptr) << "the bullet is taken";
  EXPECT_EQ(enemy_bullets.look(h.scene()), 1) << "he answers at once";
  const glm::vec3 to_hero = glm::normalize(hero().position() - man.position());
  EXPECT_GT(glm::dot(man.forward(), glm::vec3(to_hero.x, 0, to_hero.z)), 0.999f);
  h.run(hit + 0.55 - now());
  EXPECT_TRUE(animator("/Guard").get_bool("hit"));
  h.run(0.1);
  EXPECT_FALSE(animator("/Guard").get_bool("hit")) << "the reel ends 0.6 s after the hit";

  // Nineteen more: the last one kills.
  for (int n = 2; n <= 20; ++n) {
    shoot_at(man, "bullet_player", combat::FiringFunctionalities::kShotForce);
    ASSERT_TRUE(h.run_until([&] { return blood.look(h.scene()), script.health <= 20 - n; }, 1.0)) << "hit " << n;
  }
  EXPECT_EQ(script.health, 0);
  h.frames(1);
  const double died = now();
  EXPECT_TRUE(animator("/Guard").get_bool("Die"));
  EXPECT_FALSE(animator("/Guard").get_bool("Fire"));
  EXPECT_FALSE(look.enabled());
  EXPECT_FALSE(script.Isfiring);
  blood.look(h.scene());
  EXPECT_EQ(blood.total(), 20);

  // Hits on the body still bleed but bring no shot.
  enemy_bullets.look(h.scene());
  for (int n = 0; n < 3; ++n) {
    shoot_at(man, "bullet_player", combat::FiringFunctionalities::kShotForce);
    h.run_until([&] {
      blood.look(h.scene());
      EXPECT_EQ(enemy_bullets.look(h.scene()), 0) << "after death, hit " << n + 1;
      return false;
    }, 0.7);
  }
  EXPECT_EQ(blood.total(), 23);
  EXPECT_EQ(script.health, -3);
  EXPECT_TRUE(animator("/Guard").get_bool("Die"));

  h.run(died + 4.9 - now());
  EXPECT_TRUE(h.exists("/Guard")) << "he lies there 5 s";
  h.run(0.2);
  EXPECT_FALSE(h.exists("/Guard"));
}

TEST_F(GunmanTest, HeHoldsHisRifleUpReelsWhenHitAndFallsWhenDead) {
  // As the view draws him: where his right hand and his head are.
  engine::Object& man = place("gunman_guard", {0, 0, -12}, 0);
  engine::view::Poses poses;
  auto drawn = [&](const std::string& path, glm::vec3 local) {
    h.frames(1);
    poses.begin_frame(h.scene());
    const engine::Object& o = h.object(path);
    return glm::vec3(poses.pose_of(o) * o.world_matrix() * glm::vec4(local, 1.0f)) - man.position();
  };
  auto settle = [&] {
    for (int i = 0; i < 60; ++i) drawn("/Guard", {0, 0, 0});
  };
  const glm::vec3 hand{0, -0.64f, 0}, crown{0, 0.28f, 0};
  settle();
  EXPECT_GT(drawn("/Guard/Body/Torso/ArmR", hand).z, 0.45f) << "the hand forward at the rifle";
  EXPECT_GT(drawn("/Guard/Body/Torso/Head", crown).y, 1.7f) << "standing";

  animator("/Guard").set_bool("hit", true);
  settle();
  EXPECT_LT(drawn("/Guard/Body/Torso/Head", crown).z, -0.15f) << "thrown back";
  animator("/Guard").set_bool("hit", false);

  animator("/Guard").set_bool("Die", true);
  settle();
  EXPECT_LT(drawn("/Guard/Body/Torso/Head", crown).y, 0.6f) << "lying";
}

}  // namespace
}  // namespace test
