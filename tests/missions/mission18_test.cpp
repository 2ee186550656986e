// Mission 18 on the real mission scene: the briefing, the drive to the
// century tower, Sheikh's oath, the sniper view and its shots (one that hits
// a businessman and changes nothing, one that fells Alen), and the pay. The
// sniper's aim and Alen's hits also on small scenes of their own.
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace test {
namespace {

const std::string kM = "/Missions/Mission18";
const std::string kGoal = kM + "/Tower/ArrivalPoint";
const std::string kView = kM + "/Sniper/ActionScene/SniperView";
const std::string kShoot = kM + "/Sniper/Canvas/SniperButton";

struct Line {
  double at;
  const char* text;
};

class Mission18Test : public testing::Test {
 protected:
  void open_mission() {
    h.set_store("Levelnumber", 17);
    h.load("Scene1");
    h.frames(1);
    ASSERT_TRUE(h.active(kM));
  }
  // Puts the hero onto the goal and runs until the arrival; its scene time.
  double arrive() {
    h.object("/3rdPersonController").set_position(h.object(kGoal).position() + glm::vec3(0, 0.2f, 0));
    EXPECT_TRUE(h.run_until([&] { return trigger(); }, 3.0)) << "no arrival";
    return h.engine().scene_time();
  }
  bool trigger() { return h.value("get " + kGoal + ":BoxCollider.isTrigger").get<bool>(); }
  void run_to(double t0, double t) {
    const double now = h.engine().scene_time();
    if (t0 + t > now) h.run(t0 + t - now);
  }
  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  bool enabled(const std::string& path_type) { return h.value("enabled " + path_type).get<bool>(); }

  // A drag of the first finger across the 1280 x 720 screen that turns the
  // sniper view onto `target` from where it points now.
  void aim_at(const glm::vec3& target) {
    const glm::vec3 d = target - h.object(kView).position();
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    const float x_now = h.value("get " + kView + ":BestCameralvl18.xAngle").get<float>();
    const float y_now = h.value("get " + kView + ":BestCameralvl18.yAngle").get<float>();
    const float dx = (yaw - x_now) * 1280.0f / 150.0f, dy = (pitch - y_now) * 720.0f / 50.0f;
    h.cmd("touch begin 0 600 300");
    h.frames(1);
    h.cmd("touch move 0 " + std::to_string(600 + dx / 2) + " " + std::to_string(300 + dy / 2));
    h.frames(1);
    h.cmd("touch move 0 " + std::to_string(600 + dx) + " " + std::to_string(300 + dy));
    h.frames(1);
    h.cmd("touch end 0");
    h.frames(1);
  }
  glm::vec3 chest(const std::string& figure) { return h.object(figure).position() + glm::vec3(0, 1.25f, 0); }

  Harness h;
};

TEST_F(Mission18Test, FromTheBriefingThroughAMissAndAHitToGameComplete) {
  h.set_store("TotalCash", 700);
  open_mission();
  EXPECT_EQ(subtitle(), "Informer : Alen is having a meeting with local buisness men at century tower roof top.......");
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  EXPECT_FALSE(h.component<engine::Button>("/HUD/Controls/AimButton/Lock").interactable);

  h.run(10.9);
  EXPECT_NE(subtitle(), "");
  h.run(0.3);
  EXPECT_EQ(subtitle(), "");
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active(kM + "/Tower/Blip1"));
  EXPECT_TRUE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_TRUE(enabled("/HUD/CashText:Text"));
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = 700");

  const double t0 = arrive();
  EXPECT_FALSE(h.exists(kM + "/Tower/Blip1"));

  // The oath: the hero stays where he stands, the rest of free play goes.
  run_to(t0, 3.1);
  EXPECT_TRUE(h.active(kM + "/Oath/CameraAnimation"));
  EXPECT_TRUE(h.active(kM + "/Oath/Fade"));
  EXPECT_FALSE(h.active("/Fade"));
  EXPECT_EQ(subtitle(), "Sheikh : In the name of my friend.......");
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(h.value("get " + kM + "/Oath/CameraAnimation/Sheikh:Animator.flags"), nlohmann::json::parse(R"(["talk"])"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/HUD/Controls/JumpButton"));
  EXPECT_TRUE(h.active("/HUD/Controls/Joystick"));
  EXPECT_FALSE(enabled("/HUD/Controls/Joystick:Image"));
  EXPECT_FALSE(enabled("/HUD/CashText:Text"));
  run_to(t0, 13.9);
  EXPECT_FALSE(h.active(kM + "/Sniper/ActionScene"));
  EXPECT_FALSE(h.active(kShoot));

  // The sniper view.
  run_to(t0, 14.1);
  for (const char* shown : {"/Sniper/ActionScene", "/Sniper/Canvas/SniperStock", "/Sniper/Canvas/SniperButton",
                            "/Sniper/Canvas/ZoomButton", "/Sniper/Fade"})
    EXPECT_TRUE(h.active(kM + shown)) << shown;
  EXPECT_FALSE(h.active(kM + "/Oath/CameraAnimation"));
  EXPECT_FALSE(h.active(kM + "/Oath/Fade"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "");
  h.press(kM + "/Sniper/Canvas/ZoomButton");
  h.run(1);
  EXPECT_LT(h.value("get " + kView + "/sniperCaemra:Camera.fov").get<float>(), 22.0f) << "the zoom narrows the scope";

  // A shot at a businessman: the button is away for 0.5 s while the view
  // kicks, the bullet goes 2 s after the shot, and nothing else happens.
  const std::string roof = kM + "/Sniper/ActionScene/Roof";
  aim_at(chest(roof + "/Businessman2"));
  h.press(kShoot);
  const double shot = h.engine().scene_time();
  EXPECT_FALSE(h.active(kShoot));
  EXPECT_TRUE(h.exists("/SniperBullet"));
  EXPECT_EQ(h.object("/SniperBullet").tag(), "c2");
  h.frames(1);
  EXPECT_TRUE(enabled(kView + "/sniperCaemra:RecordedMotion"));
  run_to(shot, 0.45);
  EXPECT_FALSE(h.active(kShoot));
  run_to(shot, 0.55);
  EXPECT_TRUE(h.active(kShoot));
  EXPECT_FALSE(enabled(kView + "/sniperCaemra:RecordedMotion"));
  EXPECT_EQ(h.value("get " + roof + "/Alen:Animation.clip"), "Idle_speak2");
  EXPECT_TRUE(h.exists("/SniperBullet")) << "the bullet stops at the businessman and stays a while";
  run_to(shot, 2.1);
  EXPECT_FALSE(h.exists("/SniperBullet"));
  EXPECT_EQ(h.scene().name(), "Scene1");

  // The next drag goes on from where the last one left the view; the shot at
  // Alen fells him, and 1.5 s later the view cuts to the result screen.
  const float yaw_before = h.value("get " + kView + ":BestCameralvl18.xAngle").get<float>();
  EXPECT_GT(yaw_before, 2.0f);
  aim_at(chest(roof + "/Alen"));
  h.press(kShoot);
  ASSERT_TRUE(h.run_until([&] { return h.value("get " + roof + "/Alen:Animation.clip") == "death backward"; }, 0.5));
  const double hit = h.engine().scene_time();
  EXPECT_FALSE(h.exists("/SniperBullet")) << "the hit takes the bullet away";
  EXPECT_EQ(h.store("TotalCash"), 700);
  run_to(hit, 1.45);
  EXPECT_EQ(h.scene().name(), "Scene1");
  run_to(hit, 1.55);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 10700);
  EXPECT_EQ(h.store("lev19"), 19);
}

TEST_F(Mission18Test, TheStreetCannotHurtTheHeroLeftStandingWhileHeAimsFromTheTower) {
  // A street fighter's blow where the hero stands: in free play it costs 2
  // health; from the oath on, while he cannot move or fight back, nothing,
  // and a minute of blows does not lose a mission that cannot be lost.
  open_mission();
  h.run(11.2);
  auto health = [&] { return h.value("get /3rdPersonController:HealthCount.HealthValue").get<int>(); };
  auto blow = [&] {
    const glm::vec3 at = h.object("/3rdPersonController").position() + glm::vec3(0, 1.0f, 0);
    h.cmd("spawn blow " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.z));
    h.run(0.7);
  };
  blow();
  EXPECT_EQ(health(), 48);
  const double t0 = arrive();
  run_to(t0, 3.1);
  for (int i = 0; i < 40; ++i) blow();
  run_to(t0, 40.0);
  EXPECT_EQ(health(), 48);
  EXPECT_EQ(h.engine().scene()->name(), "Scene1");
  EXPECT_TRUE(h.active(kShoot));
}

TEST_F(Mission18Test, OnlyABodyTaggedPlayerArrivesAndOnlyOnce) {
  open_mission();
  h.run(11.2);
  engine::Object& crate = h.scene().create_object("Crate");
  crate.add("Rigidbody");
  crate.add("BoxCollider");
  crate.set_position(h.object(kGoal).position() + glm::vec3(0, 2.5f, 0));
  h.run(2);
  EXPECT_FALSE(trigger());
  EXPECT_TRUE(h.exists(kM + "/Tower/Blip1"));

  const double t0 = arrive();
  run_to(t0, 4);
  h.object("/3rdPersonController").set_position(h.object(kGoal).position() + glm::vec3(2, 0.2f, 0));
  h.run(0.5);
  h.object("/3rdPersonController").set_position(h.object(kGoal).position() + glm::vec3(0, 0.2f, 0));
  h.run(1);
  EXPECT_FALSE(h.log_contains("MissingReference")) << "the blip is not destroyed twice";
  run_to(t0, 14.1);
  EXPECT_TRUE(h.active(kShoot));
}

// The sniper's aim alone, on a small scene with a screen of 1280 x 720.
class SniperAimTest : public testing::Test {
 protected:
  void SetUp() override {
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "View", "rotation": [20, 30, 0], "components": [ { "type": "BestCameralvl18", "Camera": "/View" } ] } ] })");
    h.frames(1);
  }
  void drag(int finger, glm::vec2 from, glm::vec2 to) {
    const std::string f = std::to_string(finger) + " ";
    h.cmd("touch begin " + f + std::to_string(from.x) + " " + std::to_string(from.y));
    h.frames(1);
    h.cmd("touch move " + f + std::to_string(to.x) + " " + std::to_string(to.y));
    h.frames(1);
    h.cmd("touch end " + std::to_string(finger));
    h.frames(1);
  }
  glm::vec2 angles() {
    return {h.value("get /View:BestCameralvl18.xAngle").get<float>(), h.value("get /View:BestCameralvl18.yAngle").get<float>()};
  }
  glm::vec3 euler() {
    const auto a = h.value("angles /View");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
  }
  Harness h;
};

TEST_F(SniperAimTest, DragsTurnTheViewAndAddUp) {
  EXPECT_NEAR(glm::length(euler()), 0.0f, 1e-3f) << "the view starts level, looking along +z";
  struct Case {
    glm::vec2 from, to;
    glm::vec2 angles;  // yaw, pitch after this drag
  };
  const Case cases[] = {
      {{0, 400}, {1280, 400}, {150, 0}},     // the full width: 150 degrees to the right
      {{640, 720}, {640, 0}, {150, -50}},    // the full height upwards: 50 degrees up
      {{900, 100}, {260, 388}, {75, -30}},   // from the angles the last drag left
  };
  for (const Case& c : cases) {
    drag(0, c.from, c.to);
    EXPECT_NEAR(angles().x, c.angles.x, 1e-3f);
    EXPECT_NEAR(angles().y, c.angles.y, 1e-3f);
  }
  // The view's own rotation follows: pitch -30 (330), yaw 75, no roll.
  const glm::vec3 e = euler();
  EXPECT_NEAR(std::fmod(e.x + 360.0f, 360.0f), 330.0f, 1e-2f);
  EXPECT_NEAR(e.y, 75.0f, 1e-2f);
  EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), 0.0f, 1e-2f);
}

TEST_F(SniperAimTest, ASecondFingerAndANewTouchChangeNothing) {
  drag(0, {600, 300}, {728, 372});  // 15 degrees right, 5 down
  const glm::vec2 before = angles();
  EXPECT_NEAR(before.x, 15.0f, 1e-3f);
  EXPECT_NEAR(before.y, 5.0f, 1e-3f);
  // Finger 0 rests while finger 1 drags: only the first touch counts.
  h.cmd("touch begin 0 100 100");
  h.frames(1);
  h.cmd("touch begin 1 500 500");
  h.frames(1);
  h.cmd("touch move 1 1100 100");
  h.frames(1);
  h.cmd("touch end 1");
  h.cmd("touch end 0");
  h.frames(2);
  EXPECT_NEAR(angles().x, before.x, 1e-4f);
  EXPECT_NEAR(angles().y, before.y, 1e-4f);
}

// Alen alone with bullets thrown at him.
class AlenTest : public testing::Test {
 protected:
  void SetUp() override {
    h.set_store("TotalCash", 100);
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Alen", "position": [0, 0, 10], "components": [
        { "type": "Animation", "clips": ["Idle", "death backward"], "clip": "Idle" },
        { "type": "BoxCollider", "size": [0.6, 1.8, 0.4], "center": [0, 0.9, 0] },
        { "type": "level18kill" } ] } ] })");
    h.frames(1);
  }
  Harness h;
};

TEST_F(AlenTest, OnlyC2BulletsFellHimAndASecondHitPaysNoMore) {
  engine::Object& other = h.scene().create_object("Other");
  other.set_tag("Pbullet");
  auto& body = static_cast<engine::Rigidbody&>(other.add("Rigidbody"));
  body.useGravity = false;
  static_cast<engine::BoxCollider&>(other.add("BoxCollider")).size = glm::vec3(0.06f);
  other.set_position({0, 1.2f, 5});
  body.velocity = {0, 0, 200};
  h.run(0.5);
  EXPECT_EQ(h.value("get /Alen:Animation.clip"), "Idle");
  EXPECT_TRUE(h.exists("/Other")) << "a bullet of another tag is left alone";
  h.scene().destroy(other);

  // Two sniper bullets, 0.5 s apart: each plays the fall, the first completion pays.
  for (int i = 0; i < 2; ++i) {
    engine::Object& shot = h.scene().create_object("Shot");
    shot.set_tag("c2");
    auto& b = static_cast<engine::Rigidbody&>(shot.add("Rigidbody"));
    b.useGravity = false;
    static_cast<engine::BoxCollider&>(shot.add("BoxCollider")).size = glm::vec3(0.06f);
    shot.set_position({0, 1.2f, 5});
    b.velocity = {0, 0, 200};
    ASSERT_TRUE(h.run_until([&] { return !h.exists("/Shot"); }, 0.5)) << "hit " << i;
    EXPECT_EQ(h.value("get /Alen:Animation.clip"), "death backward");
    h.run(0.5);
  }
  h.run(0.6);  // 1.5 s after the first hit
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 10100);
  EXPECT_EQ(h.store("lev19"), 19);
  h.run(2);
  EXPECT_EQ(h.store("TotalCash"), 10100);
}

}  // namespace
}  // namespace test
