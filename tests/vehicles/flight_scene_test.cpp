// A flight over the city in the flight test scene, flown with the on-screen
// buttons and the keys as a player would: take-off, climb, forward flight,
// a turn, the hover, and the two camera views.
#include "engine/visual.h"
#include "tests/support/harness.h"
#include "vehicles/helicopter_controller.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace test {
namespace {

class FlightSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    h.load("FlightTest");
    h.frames(2);
  }
  // Holds an on-screen button for `seconds`, then lets go.
  void hold(const std::string& button, double seconds) {
    ASSERT_EQ(h.cmd("down /HelicopterControls/" + button), "ok");
    h.run(seconds);
    ASSERT_EQ(h.cmd("up /HelicopterControls/" + button), "ok");
  }
  HelicopterFlight& flight() { return h.component<HelicopterControllerlvl19>("/Heli"); }
  glm::vec3 heli() { return h.object("/Heli").position(); }
  float heading() {
    const glm::vec3 f = h.object("/Heli").forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  std::string drawing() {
    engine::Camera* c = engine::drawing_camera(h.scene());
    return c ? c->object().path() : "";
  }
  Harness h;
};

TEST_F(FlightSceneTest, TakeOffClimbFlyTurnAndHoverWithTheButtons) {
  EXPECT_TRUE(flight().IsOnGround);
  EXPECT_EQ(h.text("/HelicopterControls/EngineValue"), "Engine value [ 0 ] ");
  EXPECT_EQ(drawing(), "/Heli/Camera1");
  EXPECT_FALSE(h.active("/Heli/MainRotor/Disc"));
  const glm::vec3 start = heli();

  hold("Up", 1.5);  // 90 frames: engine force 45
  EXPECT_FLOAT_EQ(flight().EngineForce(), 45.0f);
  EXPECT_EQ(h.text("/HelicopterControls/EngineValue"), "Engine value [ 45 ] ");
  EXPECT_TRUE(h.active("/Heli/MainRotor/Disc")) << "the main rotor turns as a blur";
  ASSERT_TRUE(h.run_until([&] { return heli().y > 25; }, 10));
  EXPECT_FALSE(flight().IsOnGround);
  hold("Down", 0.25);  // 15 frames down to 22.5: it hovers near 56 m
  EXPECT_FLOAT_EQ(flight().EngineForce(), 22.5f);

  hold("Forward", 2);
  h.run(1);
  const glm::vec3 after_forward = heli();
  EXPECT_GT(after_forward.z - start.z, 15.0f) << "north, the way it faces";
  EXPECT_NEAR(after_forward.x, start.x, 0.5f);
  // The chase camera is behind it, above it.
  const glm::vec3 cam = h.object("/Heli/Camera1").position();
  EXPECT_LT(cam.z, after_forward.z - 8);
  EXPECT_GT(cam.y, after_forward.y);

  const float heading0 = heading();
  hold("Right", 1);
  h.run(2);
  EXPECT_GT(heading() - heading0, 20.0f) << "a right turn";

  h.run(15);
  const glm::vec3 v = h.component<engine::Rigidbody>("/Heli").velocity;
  EXPECT_LT(std::sqrt(v.x * v.x + v.z * v.z), 0.5f) << "let go, it hovers";
  EXPECT_NEAR(heli().y, 100.0f * (1.0f - 9.81f / 22.5f), 1.0f);
}

TEST_F(FlightSceneTest, KeysFlyItOnceAirborneAndTheCameraButtonsSwapViews) {
  h.cmd("key down space");
  h.run(0.6);  // 30 steps: 15
  h.cmd("key up space");
  ASSERT_TRUE(h.run_until([&] { return !flight().IsOnGround; }, 5));
  h.cmd("key down w");
  h.run(2);
  h.cmd("key up w");
  EXPECT_GT(h.component<engine::Rigidbody>("/Heli").velocity.z, 3.0f);

  h.press("/HelicopterControls/Cam1");
  EXPECT_EQ(drawing(), "/Heli/Camera2");
  EXPECT_TRUE(h.active("/HelicopterControls/Cam2"));
  EXPECT_FALSE(h.active("/HelicopterControls/Cam1"));
  h.press("/HelicopterControls/Cam2");
  EXPECT_EQ(drawing(), "/Heli/Camera1");
}

}  // namespace
}  // namespace test
