// Helicopter flight: the engine force and what it drives, the lift by
// height, the touch and keyboard input, tilt and thrust, the ground rules,
// and the hover of a helicopter nobody touches.
#include "tests/vehicles/helicopter_fixture.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace test {
namespace {

// Leaves out the vertical part of the velocity, so climbing or sinking does not count as drift.
float horizontal_speed(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

struct EngineReading {
  // Counted from the button press, not from the row before; the loop below runs only the
  // difference between two rows.
  int frame;
  float force, main, tail, pitch;
  const char* text;
};

TEST_F(HeliTest, EngineUpRaisesTheForceHalfAUnitAFrameUpTo200AndAHalf) {
  open({.gravity = false});
  h.frames(1);  // the start wrote 0 and cleared the buttons
  EXPECT_EQ(engine_text(), "Engine value [ 0 ] ");
  call("Gopointerdownhigh");
  // The force gains 0.5 a frame and the rest follows from it: main rotor 80 times the force, tail
  // rotor 40 times, pitch a fortieth. At frame 10 the force is 5, which gives 400, 200 and 0.125.
  // The rotors stop at 3000 and the pitch at 1.2, so the caps are reached at forces of 37.5, 75
  // and 48. The text drops the fraction, hence 37 for 37.5.
  const EngineReading readings[] = {
      {10, 5, 400, 200, 0.125f, "Engine value [ 5 ] "},
      {75, 37.5f, 3000, 1500, 0.9375f, "Engine value [ 37 ] "},  // the main rotor's cap
      {96, 48, 3000, 1920, 1.2f, "Engine value [ 48 ] "},        // the sound's top pitch
      {150, 75, 3000, 3000, 1.2f, "Engine value [ 75 ] "},       // the tail rotor's cap
      {400, 200, 3000, 3000, 1.2f, "Engine value [ 200 ] "},
      {401, 200.5f, 3000, 3000, 1.2f, "Engine value [ 200 ] "},  // 200 passed the test, then +0.5
      {460, 200.5f, 3000, 3000, 1.2f, "Engine value [ 200 ] "},
  };
  int at = 0;
  for (const EngineReading& r : readings) {
    h.frames(r.frame - at);
    at = r.frame;
    EXPECT_FLOAT_EQ(flight().EngineForce(), r.force) << "frame " << r.frame;
    EXPECT_FLOAT_EQ(main_rotor(), r.main) << "frame " << r.frame;
    EXPECT_FLOAT_EQ(tail_rotor(), r.tail) << "frame " << r.frame;
    EXPECT_FLOAT_EQ(pitch(), r.pitch) << "frame " << r.frame;
    EXPECT_EQ(engine_text(), r.text) << "frame " << r.frame;
  }
  // Letting go keeps the force where it is; it does not sink back by itself.
  call("gopointeruphigh");
  h.frames(5);
  EXPECT_FLOAT_EQ(flight().EngineForce(), 200.5f);
}

TEST_F(HeliTest, WithoutAnEngineValueTextTheForceStillDrivesTheRotors) {
  open({.gravity = false});
  // Cleared before the first frame, so the start's own write of the engine value meets the null as
  // well as the later ones.
  ASSERT_EQ(h.cmd("set /Panel:HelicopterControlPanel.engineValueText null"), "ok");
  h.frames(1);
  call("Gopointerdownhigh");
  h.frames(20);
  EXPECT_FLOAT_EQ(flight().EngineForce(), 10.0f);
  EXPECT_FLOAT_EQ(main_rotor(), 800.0f);
  EXPECT_EQ(engine_text(), "");
  EXPECT_FALSE(h.log_contains("MissingReference"));
}

struct EngineDown {
  const char* controller;
  float settles;  // reset to 0, then this much off, every frame
  const char* text;
  // Found by gtest through the argument's type, so a failing case prints the controller's name
  // instead of the raw bytes of the struct.
  friend void PrintTo(const EngineDown& c, std::ostream* os) { *os << c.controller; }
};

// TEST_P needs both bases: HeliTest for the helicopter and its helpers, the interface for
// GetParam.
class EngineDownTest : public HeliTest, public testing::WithParamInterface<EngineDown> {};

TEST_P(EngineDownTest, HoldingEngineDownSettlesBelowZeroWithStillRotorsAndASmallPullDown) {
  const EngineDown c = GetParam();
  // Without gravity and drag the lift is the only vertical force left, so the change in speed
  // measured at the end belongs to it alone.
  open({.controller = c.controller, .height = 50, .gravity = false, .drag = 0});
  h.frames(1);
  call("Gopointerdownlow");
  // The same value five frames running shows that the decrement does not add up; a running total
  // for the first controller would stand at -7.5 by then.
  for (int i = 0; i < 5; ++i) {
    h.frames(1);
    EXPECT_FLOAT_EQ(flight().EngineForce(), c.settles) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(main_rotor(), 0.0f);
  EXPECT_FLOAT_EQ(tail_rotor(), 0.0f);
  EXPECT_FLOAT_EQ(pitch(), 0.0f);
  EXPECT_EQ(engine_text(), c.text);
  // The negative lift pulls down: force x mass x (1 - h/100), half of it at 50 m.
  const float v0 = body().velocity.y;
  // run_steps works in whole frames and can pass its target, so the steps really taken are counted
  // and used in the expected value.
  const long long s0 = steps();
  run_steps(50);
  // Over 50 steps of 0.02 s, -1.5 gives about -0.75 m/s and -3 about -1.5 m/s. The tolerance
  // covers the slight change of lift as the body sinks.
  EXPECT_NEAR(body().velocity.y - v0, c.settles * 0.5f * d * static_cast<float>(steps() - s0), 0.02f);
}

// The last argument names each case after its controller; gtest accepts only unique names of
// letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Controllers, EngineDownTest,
                         testing::Values(EngineDown{"HelicopterControllerlvl19", -1.5f, "Engine value [ -1 ] "},
                                         EngineDown{"HelicopterController", -3.0f, "Engine value [ -3 ] "}),
                         [](const auto& info) { return std::string(info.param.controller); });

TEST_F(HeliTest, KeyboardSpeedKeysChangeTheForceEveryPhysicsStepAndSpeedDownStopsAtZero) {
  open({.gravity = false});
  h.frames(1);
  const long long s0 = steps();
  h.cmd("key down space");
  h.frames(30);
  const long long held_steps = steps() - s0;
  // Guards the next check, which would also pass with no steps run and a force of 0. Half a second
  // of frames holds about 25 steps, so the force should be near 12.5.
  EXPECT_GT(held_steps, 20);
  EXPECT_FLOAT_EQ(flight().EngineForce(), 0.5f * static_cast<float>(held_steps));
  EXPECT_TRUE(h.log_contains("moving"));

  h.cmd("key up space");
  h.cmd("key down c");
  // Checked after every frame, so a dip below zero that is made good later fails too. The touch
  // button is different: holding that one settles below zero.
  for (int i = 0; i < 90; ++i) {
    h.frames(1);
    ASSERT_GE(flight().EngineForce(), 0.0f) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(flight().EngineForce(), 0.0f);
  EXPECT_EQ(engine_text(), "Engine value [ 0 ] ");
}

TEST_F(HeliTest, LiftFallsLinearlyWithHeightAndIsGoneFrom100Up) {
  struct Case {
    float height, accel;  // engine force 10
  };
  // The acceleration is force x (1 - h/100) and never less than 0: at 10 m, 10 x 0.9 = 9. At 150 m
  // the bare formula would give -5, a pull downwards, so that case proves the cut-off.
  for (const Case c : {Case{10, 9}, Case{50, 5}, Case{90, 1}, Case{100, 0}, Case{150, 0}}) {
    open({.height = c.height, .gravity = false, .drag = 0});
    h.frames(1);
    // Set after the first frame because this controller's start writes 0 to the force.
    set_engine(10);
    const float v0 = body().velocity.y;
    const long long s0 = steps();
    // Few steps on purpose: the lift changes with height, and in a tenth of a second the body
    // moves only centimetres.
    run_steps(5);
    EXPECT_NEAR(body().velocity.y - v0, c.accel * d * static_cast<float>(steps() - s0), 0.005f) << "at " << c.height;
  }
}

TEST_F(HeliTest, UnderGravityItSettlesWhereTheFadedLiftEqualsItsWeight) {
  open({.drag = 1});
  h.frames(1);
  // The balance is 2 x 9.81 x (1 - h/100) = 9.81, so h = 50. It starts from the ground and has to
  // climb there, which is why the run is long.
  set_engine(2 * 9.81f);  // halved at 50 m
  h.run(45);
  EXPECT_NEAR(h.object("/Heli").position().y, 50.0f, 0.3f);
  EXPECT_NEAR(body().velocity.y, 0.0f, 0.05f);
}

TEST_F(HeliTest, OnTheGroundKeysDoNothingWhileTouchButtonsStillMoveIt) {
  open();
  h.frames(10);
  ASSERT_TRUE(flight().IsOnGround);
  const float heading0 = heading();
  for (const char* key : {"w", "d", "e"}) h.cmd(std::string("key down ") + key);
  h.run(1);
  EXPECT_EQ(flight().move_input(), glm::vec2(0.0f));
  EXPECT_NEAR(heading(), heading0, 0.01f);
  EXPECT_NEAR(body().angularVelocity.y, 0.0f, 1e-4f);
  // Released first, so that the movement measured next can only come from the touch button.
  for (const char* key : {"w", "d", "e"}) h.cmd(std::string("key up ") + key);

  call("GoPointerDownForward");
  const float z0 = h.object("/Heli").position().z;
  h.run(1);
  EXPECT_TRUE(flight().IsOnGround);
  EXPECT_FLOAT_EQ(flight().move_input().y, 1.0f);
  EXPECT_GT(h.object("/Heli").position().z - z0, 0.5f) << "the forward thrust acts on the ground too";
}

TEST_F(HeliTest, InTheAirKeysSteerAndTurn) {
  open({.height = 50, .gravity = false, .drag = 0});
  h.frames(1);
  EXPECT_TRUE(flight().IsOnGround) << "so it begins";
  // Needed for the keys to count: nothing touches the body at 50 m, so no contact can end and
  // clear the flag.
  airborne();
  h.cmd("key down w");
  h.cmd("key down e");
  h.run(2);
  EXPECT_FLOAT_EQ(flight().move_input().y, 1.0f);
  EXPECT_GT(body().angularVelocity.y, 0.05f) << "turn right is a positive turn about up";
  EXPECT_GT(h.object("/Heli").position().z, 1.0f);
}

struct Steer {
  const char* button;
  glm::vec2 move;
  float pitch_sign;  // of the body's nose: +1 down, -1 up
  float roll_sign;   // of the right side: +1 down, -1 up
  float turn_sign;   // of the yaw rate: +1 to the right
  bool thrust;
};

TEST_F(HeliTest, TouchInputTiltsTheBodyAndOnlyForwardInputThrusts) {
  const Steer cases[] = {
      {"GoPointerDownForward", {0, 1}, +1, 0, 0, true},
      {"BackWardPointerDown", {0, -1}, -1, 0, 0, false},  // nose up, no reverse thrust
      {"RightpointerDown", {1, 0}, 0, +1, +1, false},
      {"LeftPointerDown", {-1, 0}, 0, -1, -1, false},
  };
  for (const Steer& c : cases) {
    // Engine 0 and no gravity: no lift, so only the thrust can move the body.
    open({.height = 50, .gravity = false, .drag = 0});
    h.frames(1);
    // The helicopter still counts as standing on the ground, since airborne() is not called; touch
    // input works regardless.
    call(c.button);
    const long long s0 = steps();
    h.run(3);
    const float n = static_cast<float>(steps() - s0);
    SCOPED_TRACE(c.button);
    EXPECT_EQ(flight().move_input(), c.move);
    // The tilt follows its target by d per step: 20 degrees of pitch, 30 of roll at full input.
    const float share = 1.0f - std::pow(1.0f - d, n);
    // In 3 s there are about 150 steps, so share is 1 - 0.98^150, about 0.95: some 19 of the 20
    // degrees of pitch, or 28.5 of the 30 of roll.
    EXPECT_NEAR(flight().tilt().y, 20.0f * c.move.y * share, 0.5f);
    EXPECT_NEAR(flight().tilt().x, 30.0f * c.move.x * share, 1.0f);  // the sideways input ramps up slower
    engine::Object& heli = h.object("/Heli");
    // Forward dips below the horizon by the sine of the pitch. The sign comes from the table and
    // not from tilt(), so a body leaning the wrong way fails even when the size is right.
    EXPECT_NEAR(-heli.forward().y, c.pitch_sign * std::sin(glm::radians(std::abs(flight().tilt().y))), 0.01f);
    EXPECT_NEAR(-heli.right().y, c.roll_sign * std::sin(glm::radians(std::abs(flight().tilt().x))), 0.01f);
    const float yaw_rate = body().angularVelocity.y;
    if (c.turn_sign == 0) EXPECT_NEAR(yaw_rate, 0.0f, 1e-4f);
    else EXPECT_GT(yaw_rate * c.turn_sign, 0.05f);
    if (c.thrust) EXPECT_GT(body().velocity.z, 10.0f);
    else EXPECT_NEAR(horizontal_speed(body().velocity), 0.0f, 1e-3f);
  }
}

struct Increment {
  const char* button;  // nullptr: nothing held
  // Both are totals, not single steps. With D = 0.02, forward reads 0.4 and then 0.8; left reads
  // -0.2 and then -0.6, as its second frame adds twice the first.
  glm::vec2 first, second;  // hMove after one and two frames
};

TEST_F(HeliTest, TouchButtonsAddTheirIncrementsPerFrameAndNothingWhenUntouched) {
  constexpr float D = HeliTest::d;
  const Increment cases[] = {
      {nullptr, {0, 0}, {0, 0}},
      {"GoPointerDownForward", {0, 20 * D}, {0, 40 * D}},
      {"BackWardPointerDown", {0, -10 * D}, {0, -20 * D}},
      {"RightpointerDown", {10 * D, 0}, {20 * D, 0}},
      {"LeftPointerDown", {-10 * D, 0}, {-30 * D, 0}},  // the last sideways increment carries into the next frame
  };
  for (const Increment& c : cases) {
    open({.height = 50, .gravity = false});
    h.object("/Panel").set_active(false);  // no key report pulling towards the centre
    // The start clears the held buttons, so the press has to come after this frame.
    h.frames(1);
    if (c.button) call(c.button);
    SCOPED_TRACE(c.button ? c.button : "nothing");
    h.frames(1);
    EXPECT_NEAR(flight().move_input().x, c.first.x, 1e-5f);
    EXPECT_NEAR(flight().move_input().y, c.first.y, 1e-5f);
    h.frames(1);
    EXPECT_NEAR(flight().move_input().x, c.second.x, 1e-5f);
    EXPECT_NEAR(flight().move_input().y, c.second.y, 1e-5f);
  }
}

TEST_F(HeliTest, AnUntouchedHelicopterHoversInPlaceAtAnyFrameRate) {
  // Physics runs at 50 steps a second, so at 20 and 30 frames a second a frame can hold several
  // steps, while at 60 and 144 some frames hold none. Input added per frame but taken back per
  // step would show up as drift at one of these rates.
  for (const double fps : {20.0, 30.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    h.engine().clock().set_frame_time(1.0 / fps);
    open({.height = 30});
    h.frames(1);
    set_engine(9.81f / 0.7f);  // the lift at 30 m carries the weight
    const glm::vec3 p0 = h.object("/Heli").position();
    const float heading0 = heading();
    h.run(20);
    // Compared exactly: even a tiny leftover input or tilt would carry the helicopter away over
    // time.
    EXPECT_EQ(flight().move_input(), glm::vec2(0.0f));
    EXPECT_EQ(flight().tilt(), glm::vec2(0.0f));
    const glm::vec3 p = h.object("/Heli").position();
    EXPECT_NEAR(p.x, p0.x, 0.01f);
    EXPECT_NEAR(p.z, p0.z, 0.01f);
    EXPECT_NEAR(p.y, 30.0f, 0.1f);
    EXPECT_NEAR(heading(), heading0, 0.01f);
  }
}

TEST_F(HeliTest, LetGoOfTheButtonsTheInputReturnsToTheCentreAndTheFlightSlowsToAHover) {
  open({.height = 30});
  h.frames(1);
  set_engine(9.81f / 0.7f);
  call("GoPointerDownForward");
  h.run(2);
  call("GoPointerUpForward");
  h.run(1.1);  // one d per physics step back from full input
  // 1.1 s is about 55 steps of 0.02, enough to take back a full input of 1. The input may still
  // sit up to one step from the centre, and the small extra allows for rounding.
  EXPECT_LE(std::abs(flight().move_input().y), d + 1e-6f);
  const float speed = horizontal_speed(body().velocity);
  EXPECT_GT(speed, 5.0f);
  h.run(10);
  EXPECT_LT(horizontal_speed(body().velocity), speed * 0.05f);
}

TEST_F(HeliTest, GroundContactHoldsWhileStandingEndsAtLiftOffAndReturnsOnAnyContact) {
  open();
  // Every frame is checked because a resting contact must not flicker; a single gap would let the
  // keys act on the ground.
  for (int i = 0; i < 120; ++i) {
    h.frames(1);
    ASSERT_TRUE(flight().IsOnGround) << "frame " << i;
  }
  // At 1 m the lift is 15 x 0.99, well above the weight of 9.81, so it leaves the ground.
  set_engine(15);
  ASSERT_TRUE(h.run_until([&] { return h.object("/Heli").position().y > 4; }, 5));
  EXPECT_FALSE(flight().IsOnGround);
  set_engine(0);
  ASSERT_TRUE(h.run_until([&] { return flight().IsOnGround; }, 5));
  // The centre rests at 1 m, so this shows the flag came back by touching down and not during the
  // fall.
  EXPECT_LT(h.object("/Heli").position().y, 1.2f);

  // A wall counts as ground too.
  open({.height = 50, .gravity = false});
  engine::Object& wall = h.scene().create_object("Wall");
  wall.set_position({0, 50, 12});
  wall.add("BoxCollider");
  ASSERT_EQ(h.cmd("set /Wall:BoxCollider.size [20, 20, 1]"), "ok");
  h.frames(1);
  // Without this the flag would still be set from the beginning and the wait below would end at
  // once.
  airborne();
  call("GoPointerDownForward");
  EXPECT_TRUE(h.run_until([&] { return flight().IsOnGround; }, 5));
  // The wall's near face is at 11.5 m and the nose reaches 2 m ahead of the centre, so contact
  // comes near 9.5 m.
  EXPECT_GT(h.object("/Heli").position().z, 8.0f);
}

TEST_F(HeliTest, OnlyTheFullSizeControllerResetsAtItsStart) {
  struct Case {
    const char* controller;
    bool resets;
  };
  for (const Case c : {Case{"HelicopterControllerlvl19", true}, Case{"HelicopterController", false}}) {
    SCOPED_TRACE(c.controller);
    // isforward is loaded as already held, and the rotor speed and text get marks before the first
    // frame. A start that resets wipes all three; otherwise they survive, and the held button adds
    // its 20 x 0.02 = 0.4 in that same frame.
    open({.controller = c.controller, .height = 50, .gravity = false, .extra = R"("isforward": true)"});
    ASSERT_EQ(h.cmd("set /Heli/Main:RotorSpinner.speed 123"), "ok");
    ASSERT_EQ(h.cmd("set /Panel/Value:Text.text \"before\""), "ok");
    h.frames(1);
    EXPECT_EQ(flight().isforward, !c.resets);
    EXPECT_NEAR(flight().move_input().y, c.resets ? 0.0f : 20 * d, 1e-5f);
    EXPECT_FLOAT_EQ(main_rotor(), c.resets ? 0.0f : 123.0f);
    EXPECT_EQ(engine_text(), c.resets ? "Engine value [ 0 ] " : "before");
  }
}

TEST_F(HeliTest, CameraButtonsSwapTheCamerasAndThemselves) {
  open();
  h.frames(1);
  // Cameras first, then their buttons. One of each pair is shown at a time, and the visible button
  // is the one that leads to the other view.
  const auto shown = [&] {
    return std::vector<bool>{h.active("/Camera1"), h.active("/Camera2"), h.active("/Cam1"), h.active("/Cam2")};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
  call("CamChange1");
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, true}));
  call("CamChange2");
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace test
