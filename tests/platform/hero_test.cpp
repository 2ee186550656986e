// The hero on a flat ground with the mission HUD: walking and running under
// the joystick and the keys, jumps, staying upright, turning the camera by a
// drag; the joystick with its picture off; the HUD's controls list; the
// cut-scene camera rig; the poses the view gives characters.
#include "engine/animation.h"
#include "engine/errors.h"
#include "engine/physics/physics.h"
#include "engine/ui.h"
#include "engine/view/poses.h"
#include "platform/camera_rig.h"
#include "platform/hero.h"
#include "platform/sounds.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test {
namespace {

constexpr const char* kHero = "/3rdPersonController";
constexpr const char* kJoystick = "/HUD/Controls/Joystick";
constexpr const char* kCameraYaw = "get /3rdPersonController/HeroCamera:FollowCamera.yaw";

// The hero and HUD as the mission scene includes them, on a 120 m floor,
// with the map object the health bar goes with.
std::string hero_scene(const std::string& extra = "") {
  return R"({ "format": 1, "objects": [
    { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [120, 1, 120] } ] },
    { "name": "MapSystem" },
    { "include": "scene1/hero.json" })" +
         extra + "\n] }";
}

class HeroTest : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void open(const std::string& extra = "") {
    h = std::make_unique<Harness>();
    h->load_json(hero_scene(extra));
    h->run(0.5);  // he settles on the floor
  }
  engine::Object& hero() { return h->object(kHero); }
  platform::HeroController& controller() { return h->component<platform::HeroController>(kHero); }
  engine::Animator& animator() { return h->component<engine::Animator>(kHero); }
  glm::vec3 joystick_centre() {
    return glm::vec3(engine::screen_rect(h->object(kJoystick), 1280, 720)->center(), 0.0f);
  }
  // Holds the joystick pushed forward by `share` of its travel.
  void push_joystick(float share) {
    const glm::vec3 c = joystick_centre();
    const float travel = h->component<platform::TouchJoystick>(kJoystick).radius;
    cmd("touch begin 0 " + std::to_string(c.x) + " " + std::to_string(c.y));
    h->frames(1);
    cmd("touch move 0 " + std::to_string(c.x) + " " + std::to_string(c.y - share * travel));
    h->frames(1);
  }
  void drag(int finger, glm::vec2 from, glm::vec2 to) {
    cmd("touch begin " + std::to_string(finger) + " " + std::to_string(from.x) + " " + std::to_string(from.y));
    h->frames(1);
    cmd("touch move " + std::to_string(finger) + " " + std::to_string(to.x) + " " + std::to_string(to.y));
    h->frames(1);
    cmd("touch end " + std::to_string(finger));
    h->frames(1);
  }
  void cmd(const std::string& line) { ASSERT_EQ(h->cmd(line).rfind("ok", 0), 0u) << line; }
  // Runs `seconds` and gives the highest the hero's feet rose.
  float run_tracking_height(double seconds) {
    float top = hero().position().y;
    h->run_until([&] {
      top = std::max(top, hero().position().y);
      return false;
    }, seconds);
    return top;
  }

  std::unique_ptr<Harness> h;
};

// ---- walking and running -----------------------------------------------

struct MoveCase {
  const char* name;
  std::vector<std::string> commands;  // console input held for the run
  float joystick = 0.0f;              // share of the joystick's travel pushed forward
  float min_speed, max_speed;         // metres a second, averaged over the run
  const char* flag;                   // the animator flag that shows it
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class HeroMoveTest : public HeroTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HeroMoveTest, GoesForwardAtItsPaceWithItsFlag) {
  const MoveCase& c = GetParam();
  const glm::vec3 from = hero().position();
  for (const std::string& line : c.commands) cmd(line);
  if (c.joystick > 0.0f) push_joystick(c.joystick);
  h->run(0.5);  // up to speed
  const glm::vec3 mid = hero().position();
  h->run(1.0);
  const glm::vec3 to = hero().position();

  EXPECT_GT(to.z - from.z, 0.5f) << "he went forward, away from the camera";
  EXPECT_NEAR(to.x, from.x, 0.05f) << "straight ahead";
  EXPECT_NEAR(to.y, from.y, 0.05f) << "on the floor";
  const float speed = to.z - mid.z;
  EXPECT_GE(speed, c.min_speed);
  EXPECT_LE(speed, c.max_speed);
  EXPECT_TRUE(animator().get_bool(c.flag)) << c.flag;
  EXPECT_FALSE(animator().get_bool(std::string(c.flag) == "walk" ? "run" : "walk"));
  EXPECT_GT(hero().forward().z, 0.99f) << "he faces the way he goes";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HeroMoveTest,
    ::testing::Values(MoveCase{"KeyW", {"key down w"}, 0.0f, 2.0f, 2.5f, "walk"},
                      MoveCase{"ArrowUp", {"key down up"}, 0.0f, 2.0f, 2.5f, "walk"},
                      MoveCase{"WWithShift", {"key down w", "key down left shift"}, 0.0f, 5.5f, 6.1f, "run"},
                      MoveCase{"JoystickHalfway", {}, 0.6f, 1.0f, 2.0f, "walk"},
                      MoveCase{"JoystickAllTheWay", {}, 1.0f, 5.5f, 6.1f, "run"},
                      MoveCase{"JoystickWithRunToggle", {"call /3rdPersonController:HeroController.toggle_run"},
                               0.6f, 3.0f, 4.5f, "run"},
                      MoveCase{"PadStickHalfway", {"axis pad lefty -0.6"}, 0.0f, 1.0f, 2.0f, "walk"},
                      MoveCase{"PadStickAllTheWay", {"axis pad lefty -1"}, 0.0f, 5.5f, 6.1f, "run"},
                      // Low on his feet he goes slowly, and shift or a full push is no run.
                      MoveCase{"Crouched", {"press /HUD/Controls/CrouchButton", "key down w"}, 0.0f, 0.9f, 1.2f, "walk"},
                      MoveCase{"CrouchedWithShift", {"key tap c", "key down w", "key down left shift"}, 0.0f, 0.9f,
                               1.2f, "walk"},
                      MoveCase{"CrouchedJoystickAllTheWay", {"press /HUD/Controls/CrouchButton"}, 1.0f, 0.9f, 1.2f,
                               "walk"}),
    [](const auto& info) { return std::string(info.param.name); });

// CROUCH (or C) puts him low and back up; a jump stands him up instead of
// leaving the ground; putting the rifle away stands him up 2 s later.
TEST_F(HeroTest, CrouchGoesOnAndOffAndAJumpStandsHimUp) {
  cmd("press /HUD/Controls/CrouchButton");
  EXPECT_TRUE(animator().get_bool("Crouch"));
  cmd("press /HUD/Controls/CrouchButton");
  EXPECT_FALSE(animator().get_bool("Crouch"));
  cmd("key tap c");
  h->frames(1);
  EXPECT_TRUE(animator().get_bool("Crouch"));

  const float floor = hero().position().y;
  cmd("key tap space");
  EXPECT_LT(run_tracking_height(1.0) - floor, 0.05f) << "no jump while crouched";
  EXPECT_FALSE(animator().get_bool("Crouch"));
  cmd("key tap space");
  EXPECT_GT(run_tracking_height(1.0) - floor, 0.5f) << "standing, he jumps";

  // A press during the pause is not kept.
  cmd("timescale 0");
  h->frames(1);
  cmd("press /HUD/Controls/CrouchButton");
  h->frames(1);
  cmd("timescale 1");
  h->frames(1);
  EXPECT_FALSE(animator().get_bool("Crouch"));
}

TEST_F(HeroTest, StandsStillWithNoInputAndStopsWhenTheFingerLifts) {
  const glm::vec3 from = hero().position();
  h->run(1.0);
  EXPECT_LT(glm::length(hero().position() - from), 0.02f);
  EXPECT_FALSE(animator().get_bool("walk"));

  push_joystick(1.0f);
  h->run(0.5);
  cmd("touch end 0");
  h->run(0.5);
  const glm::vec3 stopped = hero().position();
  h->run(0.5);
  EXPECT_LT(glm::length(hero().position() - stopped), 0.02f);
  EXPECT_FALSE(animator().get_bool("run"));
}

TEST_F(HeroTest, TheJoystickSteersWithItsPictureOffAndStopsWhenHidden) {
  auto joystick_items = [&] {
    int n = 0;
    for (const engine::GuiItem& item : h->engine().gui().items())
      if (item.depth == 100) ++n;
    return n;
  };
  h->frames(1);
  EXPECT_GT(joystick_items(), 0) << "it draws its ring and knob";

  // Mission scripts switch its Image off; the object and its script run on.
  h->component<engine::Image>(kJoystick).set_enabled(false);
  const glm::vec3 from = hero().position();
  push_joystick(1.0f);
  h->run(1.0);
  EXPECT_GT(hero().position().z - from.z, 3.0f) << "it still steers";
  EXPECT_EQ(joystick_items(), 0) << "unseen";

  // Hidden with its object, it lets go: he stops.
  h->object(kJoystick).set_active(false);
  h->run(0.3);
  const glm::vec3 stopped = hero().position();
  h->run(0.5);
  EXPECT_LT(glm::length(hero().position() - stopped), 0.02f);
}

// ---- jumping -------------------------------------------------------------

struct JumpCase {
  const char* name;
  const char* command;
  friend void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }
};

class HeroJumpTest : public HeroTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(HeroJumpTest, JumpsOnceAndLands) {
  const float floor = hero().position().y;
  ASSERT_TRUE(controller().grounded);
  cmd(GetParam().command);
  const float top = run_tracking_height(0.3);
  EXPECT_GT(top - floor, 0.8f) << "up he goes";
  EXPECT_TRUE(animator().get_bool("jump"));
  EXPECT_FALSE(controller().grounded);

  // A second press in the air does nothing.
  cmd(GetParam().command);
  const float apex = std::max(top, run_tracking_height(1.5));
  EXPECT_LT(apex - floor, 1.6f) << "no jump off thin air";
  EXPECT_NEAR(hero().position().y, floor, 0.05f) << "he lands";
  EXPECT_TRUE(controller().grounded);
  EXPECT_FALSE(animator().get_bool("jump"));
}

INSTANTIATE_TEST_SUITE_P(Controls, HeroJumpTest,
                         ::testing::Values(JumpCase{"SpaceKey", "key tap space"},
                                           JumpCase{"JumpButton", "down /HUD/Controls/JumpButton"},
                                           JumpCase{"PadA", "key tap pad a"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- upright -------------------------------------------------------------

TEST_F(HeroTest, StaysUprightWhenACrateKnocksIntoHim) {
  open(R"(,
    { "name": "Crate", "position": [-3, 1.1, 0], "components": [
      { "type": "Rigidbody", "mass": 300, "useGravity": false, "velocity": [9, 0, 0] },
      { "type": "BoxCollider", "size": [0.8, 0.8, 0.8] } ] })");
  const glm::vec3 from = hero().position();
  cmd("key down d");  // and he turns while it hits
  h->run(2.0);
  EXPECT_GT(glm::length(hero().position() - from), 0.5f) << "the crate hit him";
  EXPECT_GT(hero().up().y, 0.999f);
  EXPECT_NEAR(hero().forward().y, 0.0f, 0.01f);
}

// ---- turning the camera ------------------------------------------------

TEST_F(HeroTest, ADragOnTheLookAreaTurnsTheCameraAndTheWayForward) {
  const double yaw0 = h->value(kCameraYaw).get<double>();
  drag(1, {700, 300}, {1000, 300});  // 300 reference pixels to the right
  const double yaw1 = h->value(kCameraYaw).get<double>();
  EXPECT_NEAR(yaw1 - yaw0, 90.0, 0.5);

  const glm::vec3 from = hero().position();
  cmd("key down w");
  h->run(1.5);
  const glm::vec3 went = hero().position() - from;
  EXPECT_GT(went.x, 1.5f) << "forward is now where the camera looks: +x";
  EXPECT_LT(std::abs(went.z), 0.3f);
  EXPECT_GT(hero().forward().x, 0.99f);
  const glm::vec3 behind = hero().position() - h->object("/3rdPersonController/HeroCamera").position();
  EXPECT_GT(behind.x, 2.0f) << "the camera is behind him";
}

TEST_F(HeroTest, DragsThatBeginOnAButtonOrTheJoystickDoNotTurnTheCamera) {
  const double yaw0 = h->value(kCameraYaw).get<double>();
  const glm::vec2 jump = engine::screen_rect(h->object("/HUD/Controls/JumpButton"), 1280, 720)->center();
  drag(1, jump, jump + glm::vec2(-300, 0));
  const glm::vec3 stick = joystick_centre();
  drag(2, {stick.x, stick.y}, {stick.x + 400, stick.y});
  EXPECT_DOUBLE_EQ(h->value(kCameraYaw).get<double>(), yaw0);
}

TEST_F(HeroTest, TheJoystickAndTheLookAreaWorkTogetherWithTwoFingers) {
  push_joystick(0.6f);
  drag(1, {700, 300}, {700 - 300, 300});  // turn left by 90 degrees while walking
  h->run(1.5);
  EXPECT_LT(hero().forward().x, -0.99f) << "he walks where the camera now looks";
}

// The camera swings round behind the way he goes once the player has left
// it alone a moment; a held key keeps its meaning while it swings, and a
// drag always wins over the swing.
TEST_F(HeroTest, TheCameraSwingsBehindHimAfterAMomentAndADragWins) {
  auto yaw = [&] { return h->value(kCameraYaw).get<double>(); };
  const glm::vec3 from = hero().position();
  cmd("key down s");  // back, towards the camera: he turns and runs at it
  struct Check {
    double at;           // seconds since the key went down
    double yaw_off_max;  // how far the camera may be from facing south (180)
    double yaw_from_0;   // how near it still is to its first yaw, or -1
  };
  double t = 0;
  for (const Check c : {Check{0.8, 180, 1.0}, Check{2.5, 120, -1}, Check{5.0, 15, -1}}) {
    h->run(c.at - t);
    t = c.at;
    SCOPED_TRACE(c.at);
    const double y = yaw();
    EXPECT_LE(std::abs(std::remainder(180.0 - y, 360.0)), c.yaw_off_max);
    if (c.yaw_from_0 >= 0) {
      EXPECT_LE(std::abs(y), c.yaw_from_0) << "not before the moment is up";
    }
    const glm::vec3 went = hero().position() - from;
    EXPECT_LT(went.z, 0.0f) << "south all along";
    EXPECT_LT(std::abs(went.x), 0.3f) << "the held key did not turn with the camera";
  }
  const glm::vec3 behind = hero().position() - h->object("/3rdPersonController/HeroCamera").position();
  EXPECT_LT(behind.z, -2.0f) << "the camera is behind him now, north of him";

  // Let go and push forward: forward is where the camera now looks.
  cmd("key up s");
  h->run(0.3);
  const glm::vec3 here = hero().position();
  cmd("key down w");
  h->run(1.0);
  EXPECT_LT(hero().position().z - here.z, -1.5f);
  cmd("key up w");

  // Running on while the player keeps dragging now and then: only the drags turn it.
  cmd("key down d");
  const double before = yaw();
  for (int i = 0; i < 6; ++i) {
    drag(1, {700, 300}, {710, 300});  // 10 reference pixels, 3 degrees
    h->run(0.6);
  }
  EXPECT_NEAR(std::remainder(yaw() - before, 360.0), 18.0, 0.5);
  cmd("key up d");
}

// His steps sound once a stride, longer strides when he runs, none when he
// stands or is in the air; a hard landing thumps, walking does not.
TEST_F(HeroTest, HeStepsAudiblyAndAHardLandingThumps) {
  const auto& steps = h->component<platform::Footsteps>(kHero);
  const auto& feet = h->component<engine::AudioSource>(std::string(kHero) + "/Feet");
  const auto& thud = h->component<engine::AudioSource>(std::string(kHero) + "/Thud");
  EXPECT_TRUE(feet.spatial);
  EXPECT_EQ(feet.clip, "footstep");
  EXPECT_EQ(thud.clip, "impact");
  h->run(1.0);
  EXPECT_EQ(steps.steps(), 0) << "standing";
  EXPECT_EQ(thud.plays(), 0) << "standing on the ground is no knock";

  cmd("key down w");
  h->run(2.0);
  cmd("key up w");
  const int walked = steps.steps();
  EXPECT_NEAR(walked, 2.0 * controller().walkSpeed / steps.walkStride, 1.5);
  EXPECT_EQ(feet.plays(), walked);
  EXPECT_NEAR(feet.volume, steps.walkVolume, 1e-6);
  cmd("key down w");
  cmd("key down left shift");
  h->run(2.0);
  cmd("key up w");
  cmd("key up left shift");
  EXPECT_NEAR(steps.steps() - walked, 2.0 * controller().runSpeed / steps.runStride, 1.5);
  EXPECT_NEAR(feet.volume, steps.runVolume, 1e-6);
  EXPECT_EQ(thud.plays(), 0);

  h->run(0.5);
  const int before = steps.steps();
  controller().jump();
  h->run(0.3);
  EXPECT_EQ(steps.steps(), before) << "no steps in the air";
  h->run(1.5);
  EXPECT_EQ(thud.plays(), 1) << "the landing";
  EXPECT_GT(thud.volume, 0.2f);
}

// ---- the HUD -------------------------------------------------------------

TEST_F(HeroTest, TheHudHasTheTwelveControlsAndItsOtherParts) {
  const std::vector<std::string> controls{"JumpButton", "RunButton",      "Joystick",    "FireButton",
                                          "AimButton",  "ReloadButton",   "EnterCarButton", "PunchButton",
                                          "KickButton", "Crosshair",      "LookArea",    "CrouchButton"};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(controls[i]);
    const engine::Object& o = h->object("/HUD/Controls/" + controls[i]);
    ASSERT_TRUE(o.rect());
    ASSERT_NE(o.get<engine::Image>(), nullptr) << "every entry has its picture";
    // Entries switched through their picture must be no buttons: a button
    // with its Image off is still drawn as a plain plate.
    const bool image_toggled = i == 2 || i == 9 || i == 10;
    EXPECT_EQ(o.get<engine::Button>() == nullptr, image_toggled);
  }
  for (const char* path : {"/HUD/Controls/AimButton/Lock", "/HUD/PauseButton"})
    EXPECT_NE(h->object(path).get<engine::Button>(), nullptr) << path;
  for (const char* path : {"/HUD/CashText", "/HUD/Subtitle"}) EXPECT_NE(h->object(path).get<engine::Text>(), nullptr);
  EXPECT_FALSE(h->object("/HUD/BlackBar").active_self()) << "shown by cut-scenes";
  EXPECT_EQ(hero().tag(), "Player");
}

// ---- the camera rig ------------------------------------------------------

constexpr const char* kRigScene = R"({ "format": 1, "objects": [
  { "name": "Rig", "active": false, "components": [ { "type": "RecordedMotion", "smooth": false, "loop": LOOP, "keys": [
    { "time": 0, "position": [0, 2, 0] },
    { "time": 1, "position": [10, 2, 0], "euler": [0, 90, 0] },
    { "time": 2, "position": [10, 2, 10], "euler": [20, 90, 0] } ] } ] }
] })";

std::string rig_scene(bool loop) {
  std::string s = kRigScene;
  s.replace(s.find("LOOP"), 4, loop ? "true" : "false");
  return s;
}

void expect_near(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_LT(glm::length(a - b), 0.15f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST(RecordedMotionTest, PlaysItsKeysFromTheStartEachTimeItIsShown) {
  Harness h;
  h.load_json(rig_scene(false));
  h.run(5.0);  // hidden time does not count
  engine::Object& rig = h.object("/Rig");
  rig.set_active(true);
  expect_near(rig.position(), {0, 2, 0}, "at once on the first key");
  h.run(0.5);
  expect_near(rig.position(), {5, 2, 0}, "half way to the second");
  h.run(0.5);
  expect_near(rig.position(), {10, 2, 0}, "on the second");
  EXPECT_GT(rig.forward().x, 0.99f) << "turned by its euler angles";
  h.run(3.0);
  expect_near(rig.position(), {10, 2, 10}, "holds the last key");
  EXPECT_NEAR(rig.euler_angles().x, 20.0f, 0.5f);

  rig.set_active(false);
  h.run(1.0);
  rig.set_active(true);
  expect_near(rig.position(), {0, 2, 0}, "shown again: from the start");
  h.run(0.5);
  expect_near(rig.position(), {5, 2, 0}, "and plays again");
}

TEST(RecordedMotionTest, ALoopStartsOverAfterTheLastKey) {
  Harness h;
  h.load_json(rig_scene(true));
  engine::Object& rig = h.object("/Rig");
  rig.set_active(true);
  h.run(2.5);
  expect_near(rig.position(), {5, 2, 0}, "half a second into the second round");
}

TEST(RecordedMotionTest, TheCurvePassesThroughEveryKey) {
  platform::MotionKeys keys{{0, {0, 0, 0}, {}}, {1, {4, 0, 0}, {}}, {3, {4, 0, 6}, {}}, {4, {0, 1, 6}, {}}};
  for (const auto& k : keys)
    expect_near(platform::sample_motion(keys, k.time, false, true).position, k.position, "a key");
  const glm::vec3 between = platform::sample_motion(keys, 2.0, false, true).position;
  EXPECT_GT(between.x, 4.0f) << "the curve bows out between keys rather than cutting the corner";
}

struct BadKeys {
  const char* name;
  const char* keys;
  const char* message;
  friend void PrintTo(const BadKeys& c, std::ostream* os) { *os << c.name; }
};

class RecordedMotionLoadTest : public ::testing::TestWithParam<BadKeys> {};

TEST_P(RecordedMotionLoadTest, AFaultyKeyFailsTheLoadAndSaysWhere) {
  Harness h;
  const std::string scene = std::string(R"({ "format": 1, "objects": [ { "name": "Rig", "components": [
    { "type": "RecordedMotion", "keys": )") + GetParam().keys + " } ] } ] }";
  try {
    h.load_json(scene, "Rigs");
    FAIL() << "the scene loaded";
  } catch (const engine::LoadError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Rigs.json"), std::string::npos) << what;
    EXPECT_NE(what.find("/Rig"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordedMotionLoadTest,
    ::testing::Values(
        BadKeys{"OutOfOrder", R"([ { "time": 2, "position": [0, 0, 0] }, { "time": 1, "position": [1, 0, 0] } ])",
                "key 1: its time 1 is before the previous key's"},
        BadKeys{"NoPosition", R"([ { "time": 0 } ])", "key 0: expected"},
        BadKeys{"Misspelt", R"([ { "time": 0, "position": [0, 0, 0], "eular": [0, 0, 0] } ])",
                "key 0: unknown entry \"eular\""},
        BadKeys{"ShortVector", R"([ { "time": 0, "position": [0, 0] } ])", "key 0: position: expected a vector"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- poses -----------------------------------------------------------------

class PoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.load_json(R"({ "format": 1, "objects": [
      { "prefab": "actor", "name": "Dealer" },
      { "name": "Post", "children": [ { "name": "LegL", "components": [ { "type": "Shape" } ] } ] }
    ] })");
  }
  // Frames as the view draws them: the poses see every one.
  void advance(int frames) {
    for (int i = 0; i < frames; ++i) {
      h.frames(1);
      poses.begin_frame(h.scene());
    }
  }
  void advance(double seconds) { advance(static_cast<int>(seconds * 60 + 0.5)); }
  // Where a point of a limb is drawn in this frame.
  glm::vec3 drawn(const std::string& path, glm::vec3 local) {
    const engine::Object& o = h.object(path);
    return glm::vec3(poses.pose_of(o) * o.world_matrix() * glm::vec4(local, 1.0f));
  }
  // The range of a drawn point's coordinate over a second and a half.
  std::pair<float, float> range(const std::string& path, glm::vec3 local, int axis) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 90; ++i) {
      advance(1);
      const float v = drawn(path, local)[axis];
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    return {lo, hi};
  }
  engine::Animator& animator() { return h.component<engine::Animator>("/Dealer"); }
  engine::Animation& animation() { return h.component<engine::Animation>("/Dealer"); }

  Harness h;
  engine::view::Poses poses;
  const glm::vec3 foot{0, -0.87f, 0}, hand{0, -0.64f, 0}, crown{0, 0.3f, 0};
};

TEST_F(PoseTest, WalkingSwingsTheLegsAndArmsInTurn) {
  animator().set_bool("walk", true);
  advance(0.5);
  const auto [lo, hi] = range("/Dealer/LegL", foot, 2);
  EXPECT_LT(lo, -0.3f);
  EXPECT_GT(hi, 0.3f);
  // The left foot and the right hand go forward together.
  float together = 0.0f;
  for (int i = 0; i < 60; ++i) {
    advance(1);
    together = std::min(together, drawn("/Dealer/LegL", foot).z * drawn("/Dealer/Torso/ArmR", hand).z);
  }
  EXPECT_GE(together, -0.01f);
}

TEST_F(PoseTest, TalkingRaisesTheRightHandAndNodsTheHead) {
  animation().cross_fade("Idle_speak2");
  advance(0.5);
  const auto [lo, hi] = range("/Dealer/Torso/ArmR", hand, 2);
  EXPECT_GT(lo, 0.05f) << "the hand stays out in front";
  EXPECT_GT(hi - lo, 0.1f) << "and makes its points";
  const auto [nod_lo, nod_hi] = range("/Dealer/Torso/Head", crown, 2);
  EXPECT_GT(nod_hi - nod_lo, 0.02f);
}

TEST_F(PoseTest, AClipIsBlendedInAndTheFlagsComeFirst) {
  advance(1.0);
  animation().cross_fade("Idle_speak2");
  const float start = drawn("/Dealer/Torso/ArmR", hand).z;
  advance(12);
  const float part = drawn("/Dealer/Torso/ArmR", hand).z;
  advance(0.5);
  EXPECT_LT(start, 0.05f) << "the cross-fade starts from the idle arm";
  EXPECT_GT(part, start);

  animator().set_bool("run", true);  // flags over clips
  advance(0.5);
  const auto [lo, hi] = range("/Dealer/LegR", foot, 2);
  EXPECT_GT(hi - lo, 0.9f) << "running strides";
}

TEST_F(PoseTest, DeathBackwardLaysTheBodyOnItsBack) {
  animation().clips.push_back("death backward");
  animation().cross_fade("death backward");
  advance(1.5);
  const glm::vec3 head = drawn("/Dealer/Torso/Head", {0, 0.14f, 0});
  EXPECT_LT(head.y, 0.45f) << "down on the ground";
  EXPECT_LT(head.z, -1.2f) << "fallen backwards (he faces +z)";
}

TEST_F(PoseTest, CrouchingLowersTheBodyWithBothFeetOnTheGround) {
  advance(1.0);
  const float head = drawn("/Dealer/Torso/Head", crown).y;
  animator().set_bool("Crouch", true);
  animator().set_bool("walk", true);  // moving low still shows low
  advance(1.0);
  EXPECT_LT(drawn("/Dealer/Torso/Head", crown).y, head - 0.3f) << "lower and bent over";
  for (const char* leg : {"/Dealer/LegL", "/Dealer/LegR"}) {
    const float y = drawn(leg, foot).y;
    EXPECT_GT(y, -0.06f) << leg << " not through the ground";
    EXPECT_LT(y, 0.12f) << leg << " not in the air";
  }
}

TEST_F(PoseTest, ObjectsOutsideCharactersAreDrawnWhereTheyAre) {
  advance(1);
  EXPECT_EQ(poses.pose_of(h.object("/Post/LegL")), glm::mat4(1.0f)) << "a limb's name alone poses nothing";
  h.component<engine::Animator>("/Dealer").set_enabled(false);
  h.component<engine::Animation>("/Dealer").set_enabled(false);
  poses.begin_frame(h.scene());
  EXPECT_EQ(poses.pose_of(h.object("/Dealer/LegL")), glm::mat4(1.0f)) << "nor a character with its animation off";
}

}  // namespace
}  // namespace test
