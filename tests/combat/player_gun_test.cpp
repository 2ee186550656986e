// The hero's gun on the mission scene: the aiming switch and its delayed
// steps, the HUD's entries and the body's colliders and gravity, the P and O
// keys; the fire button's press, automatic fire, the 40-shot magazine and
// the 4 s reload; a tap during the shot interval; shots through the sight;
// the AIM and RELOAD buttons and the mouse.
#include "tests/combat/combat_fixture.h"

#include "combat/gun_controls.h"
#include "engine/visual.h"
#include "platform/aiming_rig.h"

#include <glm/geometric.hpp>

namespace test {
namespace {

class PlayerGunTest : public CombatTest {
 protected:
  engine::Rigidbody& body() { return h.component<engine::Rigidbody>(kHero); }
  bool colliders_on() {
    return h.component<engine::BoxCollider>(kHero).enabled() && h.component<engine::CapsuleCollider>(kHero).enabled();
  }
  // Runs frame by frame to `t` (scene time), tallying on every frame.
  void run_to(double t, Tally& tally) {
    while (now() < t - 1e-9) {
      h.frames(1);
      tally.look(h.scene());
    }
  }
};

// The walking controls the armed mode takes away, by path, and the one it brings.
const char* const kWalkingControls[] = {"/HUD/Controls/JumpButton", "/HUD/Controls/RunButton", "/HUD/Controls/Joystick",
                                        "/HUD/Controls/Crosshair", "/HUD/Controls/EnterCarButton"};

TEST_F(PlayerGunTest, LockOnRaisesTheGunAndLockOutPutsItAway) {
  EXPECT_TRUE(h.active(kLock));
  EXPECT_FALSE(h.active(kUnlock));
  EXPECT_FALSE(h.active(kRig));
  const glm::vec3 stand = hero().position();

  cmd(std::string("press ") + kLock);
  const double on = now();
  EXPECT_TRUE(animator(kHero).get_bool("Locked"));
  EXPECT_FALSE(h.active(kLock));
  EXPECT_TRUE(h.active(kUnlock));
  for (const char* c : kWalkingControls) EXPECT_FALSE(h.active(c)) << c;
  EXPECT_FALSE(body().useGravity);
  EXPECT_FALSE(colliders_on());

  // Raising: still the third-person view; keys do not walk him off.
  cmd("key down w");
  h.run(on + 1.55 - now());
  EXPECT_FALSE(h.active(kRig));
  EXPECT_TRUE(h.active("/3rdPersonController/HeroCamera"));
  EXPECT_FALSE(h.active("/3rdPersonController/Torso/ArmR/Gun"));
  h.run(0.1);
  EXPECT_TRUE(h.active(kRig));
  EXPECT_TRUE(h.active("/3rdPersonController/Torso/ArmR/Gun"));
  EXPECT_FALSE(h.active("/3rdPersonController/HeroCamera"));
  EXPECT_TRUE(h.active(kFire));
  h.run(1.0);
  cmd("key up w");
  EXPECT_LT(glm::length(hero().position() - stand), 0.01f) << "no walking, no falling, while he aims";

  animator(kHero).set_bool("Crouch", true);
  cmd(std::string("press ") + kUnlock);
  const double off = now();
  EXPECT_FALSE(animator(kHero).get_bool("Locked"));
  EXPECT_TRUE(h.active(kLock));
  EXPECT_FALSE(h.active(kUnlock));
  for (const char* c : kWalkingControls) EXPECT_TRUE(h.active(c)) << c;
  EXPECT_TRUE(h.active("/3rdPersonController/HeroCamera"));
  EXPECT_FALSE(h.active(kRig));
  EXPECT_FALSE(h.active(kFire));
  EXPECT_TRUE(body().useGravity);
  EXPECT_TRUE(colliders_on());

  struct Later {
    double at;
    bool gun, crouch;
  };
  const Later later[] = {{0.95, true, true}, {1.05, false, true}, {1.95, false, true}, {2.05, false, false}};
  for (const Later& l : later) {
    h.run(off + l.at - now());
    EXPECT_EQ(h.active("/3rdPersonController/Torso/ArmR/Gun"), l.gun) << "gun at " << l.at;
    EXPECT_EQ(animator(kHero).get_bool("Crouch"), l.crouch) << "crouch at " << l.at;
  }
  // On his feet again: he walks.
  cmd("key down w");
  h.run(1.0);
  cmd("key up w");
  EXPECT_GT(glm::length(hero().position() - stand), 1.5f);
}

TEST_F(PlayerGunTest, ALockOutDuringTheRaiseKeepsTheWalkingView) {
  cmd(std::string("press ") + kLock);
  h.run(0.5);
  cmd(std::string("press ") + kUnlock);
  h.run(1.5);  // past the raise's step
  EXPECT_FALSE(h.active(kRig));
  EXPECT_TRUE(h.active("/3rdPersonController/HeroCamera"));
  EXPECT_FALSE(h.active("/3rdPersonController/Torso/ArmR/Gun"));
  EXPECT_TRUE(colliders_on());
}

TEST_F(PlayerGunTest, TheRigsOwnWayOutGivesTheThirdPersonViewBackAndNothingElse) {
  raise_gun();
  h.component<engine::Image>("/HUD/Controls/Joystick").set_enabled(false);
  cmd(std::string("call ") + kRig + ":FiringFunctionalities.LockOut");
  EXPECT_TRUE(h.active("/3rdPersonController/HeroCamera"));
  EXPECT_FALSE(h.active(kRig));
  const auto& list = arbi().UIButton;
  ASSERT_EQ(list.size(), 8u);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(list[i]->active()) << "entry " << i;
  EXPECT_TRUE(h.component<engine::Image>("/HUD/Controls/Joystick").enabled());
  // The armed mode itself is the lock-out button's to end.
  EXPECT_TRUE(animator(kHero).get_bool("Locked"));
  EXPECT_FALSE(colliders_on());
  EXPECT_TRUE(h.active(kUnlock));
}

TEST_F(PlayerGunTest, ThePAndOKeysSetAndClearLocked) {
  cmd("key tap p");
  h.frames(2);
  EXPECT_TRUE(animator(kHero).get_bool("Locked"));
  EXPECT_FALSE(h.active(kRig)) << "only the pose";
  cmd("key tap o");
  h.frames(2);
  EXPECT_FALSE(animator(kHero).get_bool("Locked"));
}

TEST_F(PlayerGunTest, FortyCountedShotsThenTheFireButtonIsOffForTheFourSecondReload) {
  raise_gun();
  Tally bullets("Pbullet"), flashes("MuzzleFlash"), reports("ShotSound");
  h.run(1.0);  // the shot timer, which counts only while he aims, has run out
  flashes.look(h.scene());
  reports.look(h.scene());

  cmd(std::string("down ") + kFire);
  EXPECT_EQ(bullets.look(h.scene()), 1) << "the press shoots at once";
  EXPECT_EQ(flashes.look(h.scene()), 0) << "without flash";
  EXPECT_EQ(reports.look(h.scene()), 0) << "or report";
  EXPECT_EQ(gun().FireLimit, 0) << "and is not counted";
  EXPECT_TRUE(gun().Isfiring);
  EXPECT_TRUE(animator("/3rdPersonController/FPSControler/Rifle").get_bool("Firing"));

  // Held: automatic fire, every shot counted, until the magazine is empty.
  ASSERT_TRUE(h.run_until([&] { return bullets.look(h.scene()), gun().FireLimit >= 40; }, 10.0));
  EXPECT_EQ(bullets.total(), 41);
  h.frames(1);
  const double reload = now();
  EXPECT_FALSE(gun().Isfiring);
  EXPECT_FALSE(h.component<engine::Button>(kFire).interactable);
  EXPECT_TRUE(animator("/3rdPersonController/FPSControler/Rifle").get_bool("reload"));
  EXPECT_EQ(h.cmd(std::string("down ") + kFire).rfind("error", 0), 0u) << "the button cannot be pressed";

  run_to(reload + 3.95, bullets);
  EXPECT_EQ(bullets.total(), 41) << "nothing during the reload";
  EXPECT_FALSE(h.component<engine::Button>(kFire).interactable);
  run_to(reload + 4.05, bullets);
  EXPECT_TRUE(h.component<engine::Button>(kFire).interactable);
  EXPECT_EQ(gun().FireLimit, 0);
  EXPECT_FALSE(animator("/3rdPersonController/FPSControler/Rifle").get_bool("reload"));
  run_to(reload + 5.0, bullets);
  EXPECT_EQ(bullets.total(), 41) << "fire resumes only with a new press";

  cmd(std::string("up ") + kFire);
  cmd(std::string("down ") + kFire);
  run_to(now() + 0.5, bullets);
  EXPECT_GT(bullets.total(), 43);
}

TEST_F(PlayerGunTest, ATapShootsEvenWithinTheShotInterval) {
  raise_gun();
  Tally bullets("Pbullet");
  h.run(1.0);
  cmd(std::string("down ") + kFire);  // the press, and on the next frame the first automatic shot
  h.frames(1);
  ASSERT_EQ(bullets.look(h.scene()), 2);
  const float interval = gun().cooldown;
  cmd(std::string("up ") + kFire);
  h.frames(1);
  // Well within the interval: each press is a shot of its own; the automatic
  // fire keeps to its timer.
  for (int tap = 1; tap <= 2; ++tap) {
    cmd(std::string("down ") + kFire);
    EXPECT_EQ(bullets.look(h.scene()), 1) << "tap " << tap;
    h.frames(1);
    EXPECT_EQ(bullets.look(h.scene()), 0) << "no automatic shot before the interval is up, tap " << tap;
    cmd(std::string("up ") + kFire);
  }
  EXPECT_LT(interval, 0.2f);
  EXPECT_GT(gun().cooldowmtimer, 0.0f);
}

TEST_F(PlayerGunTest, TheFireButtonDoesNothingWhileHeWalks) {
  Tally bullets("Pbullet");
  cmd(std::string("down ") + kFire);
  h.run(1.0);
  cmd(std::string("up ") + kFire);
  EXPECT_EQ(bullets.look(h.scene()), 0);
  EXPECT_FALSE(gun().Isfiring);
}

TEST_F(PlayerGunTest, BulletsGoWhereTheSightIsAndKillAGunman) {
  // A guard 10 m off to the south-west; the hero turns to him with a drag
  // on the look area, as a player would, until the guard sits under the sight.
  engine::Object& man = place("gunman_guard", {-6, 0, -8}, 90);
  auto& guard = *man.get<combat::EnemyFunctions>();
  raise_gun();
  auto& rig = h.component<platform::AimingRig>(kRig);
  const glm::vec3 to = glm::normalize(man.position() + glm::vec3(0, 1.1f, 0) - h.object(kRig).position());
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 f = h.object(kRig).forward();
    const float yaw_off = glm::degrees(std::atan2(to.x, to.z) - std::atan2(f.x, f.z));
    const float wrapped = std::remainder(yaw_off, 360.0f);
    const float pitch_off = glm::degrees(std::asin(f.y) - std::asin(to.y));
    if (std::abs(wrapped) < 0.5f && std::abs(pitch_off) < 0.5f) break;
    const glm::vec2 drag{std::clamp(wrapped / rig.lookSpeed, -40.0f, 40.0f), std::clamp(pitch_off / rig.lookSpeed, -40.0f, 40.0f)};
    cmd("touch begin 3 800 300");
    h.frames(1);
    cmd("touch move 3 " + std::to_string(800 + drag.x) + " " + std::to_string(300 + drag.y));
    h.frames(1);
    cmd("touch end 3");
    h.frames(1);
  }
  const float on_target = glm::dot(h.object(kRig).forward(), to);
  ASSERT_GT(on_target, 0.999f) << "the drags turned him onto the guard";
  EXPECT_GT(glm::dot(h.object(kHero).forward(), glm::normalize(glm::vec3(to.x, 0, to.z))), 0.999f) << "his body turns with the view";

  // The sight shows in the middle of the screen.
  int sight = 0;
  for (const engine::GuiItem& item : h.engine().gui().items())
    if (item.depth == 90 && std::abs(item.rect.center().x - 640) < 30 && std::abs(item.rect.center().y - 360) < 30) ++sight;
  EXPECT_GE(sight, 5);

  cmd(std::string("down ") + kFire);
  Tally bullets("Pbullet");
  EXPECT_TRUE(h.run_until([&] { return bullets.look(h.scene()), guard.health <= 0; }, 4.0))
      << "health " << guard.health << " after " << bullets.total() << " shots";
  EXPECT_EQ(bullets.total(), 20) << "every shot hit";
  cmd(std::string("up ") + kFire);
}

TEST_F(PlayerGunTest, TheAimAndReloadButtonsAndTheMouse) {
  auto& lock = h.component<engine::Button>(kLock);
  auto& rig = h.component<platform::AimingRig>(kRig);
  Tally bullets("Pbullet");

  // Where the mission keeps the armed mode unusable, AIM and the right button do nothing.
  lock.interactable = false;
  cmd("press /HUD/Controls/AimButton");
  cmd("key tap mouse right");
  h.run(2.0);
  EXPECT_FALSE(arbi().locked());
  EXPECT_FALSE(h.active(kRig));

  // Usable: the right button raises the gun; with it up, AIM and the right
  // button switch the sight's zoom.
  lock.interactable = true;
  cmd("key tap mouse right");
  h.run(1.8);
  ASSERT_TRUE(h.active(kRig));
  cmd("press /HUD/Controls/AimButton");
  EXPECT_TRUE(rig.zoomed);
  h.run(1.0);
  EXPECT_LT(h.component<engine::Camera>(kRig).fov, rig.zoomFov + 1.0f);
  cmd("key tap mouse right");
  h.frames(2);
  EXPECT_FALSE(rig.zoomed);

  // The left button fires on the view; a press that lands on a button is that button's.
  h.run(1.0);
  cmd("touch begin 0 900 300");
  cmd("key down mouse left");
  h.frames(1);
  EXPECT_GE(bullets.look(h.scene()), 1);
  EXPECT_TRUE(gun().Isfiring);
  cmd("touch end 0");
  cmd("key up mouse left");
  h.frames(1);
  EXPECT_FALSE(gun().Isfiring);
  bullets.look(h.scene());
  const glm::vec2 on_fire = engine::screen_rect(h.object(kFire), 1280, 720)->center();
  cmd("touch begin 0 " + std::to_string(on_fire.x) + " " + std::to_string(on_fire.y));
  cmd("key down mouse left");
  h.frames(1);
  EXPECT_EQ(bullets.look(h.scene()), 0);
  cmd("touch end 0");
  cmd("key up mouse left");
  h.frames(1);

  // RELOAD, and R: a part-empty magazine is reloaded at once.
  gun().FireLimit = 12;
  cmd("press /HUD/Controls/ReloadButton");
  h.frames(1);
  EXPECT_FALSE(h.component<engine::Button>(kFire).interactable);
  EXPECT_TRUE(animator("/3rdPersonController/FPSControler/Rifle").get_bool("reload"));
  h.run(4.1);
  EXPECT_TRUE(h.component<engine::Button>(kFire).interactable);
  // The Idle steps sent on every frame of that reload go on freeing the
  // button for 4 s more; after them, R starts a reload of its own.
  h.run(4.1);
  gun().FireLimit = 3;
  cmd("key tap r");
  h.frames(2);
  EXPECT_FALSE(h.component<engine::Button>(kFire).interactable);
}

}  // namespace
}  // namespace test
