// The touch cameras and helpers: drag-to-look, the zoom toggle, swipe
// rotation of a character and the test control.
#include "engine/visual.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

namespace test {
namespace {

constexpr float W = 1280, H = 720;  // the headless screen

// The euler angles of an object with the pitch as signed degrees.
glm::vec3 angles(Harness& h, const std::string& path) {
  glm::vec3 a = h.object(path).euler_angles();
  // A pitch stored as 350 reads as -10. Yaw and roll are folded the same way, so a yaw of 290
  // reads as -70.
  for (int i = 0; i < 3; ++i)
    if (a[i] > 180) a[i] -= 360;
  return a;
}

// A drag of one finger in `steps` moves, a frame each, then its release.
void drag(Harness& h, int finger, glm::vec2 from, glm::vec2 to, int steps = 4) {
  h.cmd("touch begin " + std::to_string(finger) + " " + std::to_string(from.x) + " " + std::to_string(from.y));
  h.frames(1);
  for (int i = 1; i <= steps; ++i) {
    // Each point is worked out from the start instead of being added to the last one, so the final
    // step lands on `to` without built-up rounding.
    const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
    h.cmd("touch move " + std::to_string(finger) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
    h.frames(1);
  }
  h.cmd("touch end " + std::to_string(finger));
  // The release gets its own frame, so a following drag with the same finger number begins as a
  // new touch.
  h.frames(1);
}

class BestCameraTest : public testing::Test {
 protected:
  // The eye starts pitched by 10 and turned by 40, so angles of zero after the first frame can
  // only come from the component levelling it.
  void SetUp() override {
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Eye", "rotation": [10, 40, 0], "components": [ { "type": "Camera" } ] },
      { "name": "Look", "components": [ { "type": "BestCamera", "Camera": "/Eye" } ] } ] })");
    h.frames(1);
  }
  glm::vec3 eye() { return angles(h, "/Eye"); }
  Harness h;
};

TEST_F(BestCameraTest, FullScreenDragsTurn180AndTilt90AndAddUp) {
  EXPECT_NEAR(glm::distance(eye(), glm::vec3(0)), 0.0f, 1e-3f) << "the start levels the camera";
  drag(h, 0, {0, 360}, {W, 360});
  EXPECT_FLOAT_EQ(h.value("get /Look:BestCamera.xAngle").get<float>(), 180.0f);
  // The direction is compared instead of the yaw, since 180 and -180 degrees are the same heading.
  EXPECT_NEAR(glm::distance(h.object("/Eye").forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
  // Bottom to top: the view tilts up, a pitch of -90.
  drag(h, 0, {640, H}, {640, 0});
  EXPECT_FLOAT_EQ(h.value("get /Look:BestCamera.yAngle").get<float>(), -90.0f);
  EXPECT_FLOAT_EQ(h.value("get /Look:BestCamera.xAngle").get<float>(), 180.0f);
  // At a pitch of -90 yaw and roll can no longer be told apart in euler angles, so the check uses
  // the forward vector, which points straight up.
  EXPECT_GT(h.object("/Eye").forward().y, 0.999f);
  // A new drag goes on from there and never snaps back.
  drag(h, 0, {640, 360}, {640 + W / 4, 360 + H / 3});
  EXPECT_FLOAT_EQ(h.value("get /Look:BestCamera.xAngle").get<float>(), 225.0f);
  EXPECT_FLOAT_EQ(h.value("get /Look:BestCamera.yAngle").get<float>(), -60.0f);
}

TEST_F(BestCameraTest, ASecondFingerChangesNothing) {
  h.cmd("touch begin 0 100 100");
  h.frames(1);
  // Finger 0 stays down throughout. If this 1000 pixel drag counted, it would turn the view by
  // about 140 degrees.
  drag(h, 1, {100, 300}, {1100, 600});
  EXPECT_NEAR(glm::distance(eye(), glm::vec3(0)), 0.0f, 1e-3f);
  // 320 of 1280 pixels is a quarter of 180 degrees, so the first finger still steers after the
  // second has come and gone.
  h.cmd("touch move 0 420 100");
  h.frames(1);
  EXPECT_FLOAT_EQ(h.value("get /Look:BestCamera.xAngle").get<float>(), 45.0f);
}

TEST(ZoomTest, PressedTwiceQuicklyItTurnsBackTowards60WithoutReaching20) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Sniper", "components": [ { "type": "Camera", "fov": 60 }, { "type": "Zoom", "CameraZoom": "/Sniper" } ] },
    { "name": "ZoomButton", "rect": { "anchor": "center", "pos": [0, 0], "size": [100, 100] },
      "components": [ { "type": "Button", "onClick": [ { "call": "/Sniper:Zoom.zooming" } ] } ] } ] })");
  const auto fov = [&] { return h.component<engine::Camera>("/Sniper").fov; };
  h.frames(1);
  EXPECT_FLOAT_EQ(fov(), 60.0f);
  h.press("/ZoomButton");
  h.frames(1);
  // About 8 % of the gap a frame at 60 frames a second.
  EXPECT_NEAR(fov(), 60.0f - 40.0f * 5.0f / 60.0f, 1e-3f);
  // Each frame leaves 11/12 of the gap to 20, so after ten frames the view is near 20 + 40 x 0.42,
  // about 36.8, when the second press reverses it.
  h.frames(9);
  h.press("/ZoomButton");
  float lowest = fov();
  for (int i = 0; i < 240; ++i) {
    const float before = fov();
    h.frames(1);
    lowest = std::min(lowest, fov());
    // The view must widen or hold from the very next frame; carrying on towards 20 for even one
    // frame would fail here.
    EXPECT_GE(fov(), before) << "frame " << i;
  }
  EXPECT_GT(lowest, 30.0f);
  EXPECT_NEAR(fov(), 60.0f, 0.01f);
  EXPECT_FALSE(h.value("get /Sniper:Zoom.isZoomed").get<bool>());

  h.press("/ZoomButton");
  // The approach is exponential, so the target is met within a tolerance; four seconds shrink the
  // 40 degree gap far below 0.01.
  h.run(4);
  EXPECT_NEAR(fov(), 20.0f, 0.01f);
}

class SwipeTest : public testing::Test {
 protected:
  // The control covers the left half of the 1280 x 720 screen. `invert` is spliced into the JSON
  // as invertPitch, and despite that name a value of -1 reverses yaw as well as pitch.
  void open(int invert) {
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Figure", "rotation": [-10, 30, 0] },
      { "name": "Swipe", "rect": { "anchor": "left", "pos": [0, 0], "size": [640, 720] },
        "components": [ { "type": "SwipeRotationPlayer", "player": "/Figure", "invertPitch": )" +
                std::to_string(invert) + R"( } ] } ] })");
    h.frames(1);
  }
  glm::vec3 figure() { return angles(h, "/Figure"); }
  Harness h;
};

TEST_F(SwipeTest, SwipesTurnTheFigureAndNeverTiltItPast80) {
  open(1);
  EXPECT_NEAR(h.value("get /Swipe:SwipeRotationPlayer.pitch").get<float>(), -10.0f, 1e-3f) << "a slight upward start";
  // 12 pixels a frame to the right for 5 frames: 5 x 12 x 100 / 60 = 100 degrees of yaw.
  drag(h, 0, {200, 360}, {260, 360}, 5);
  EXPECT_NEAR(figure().y, 130.0f, 1e-2f);
  EXPECT_NEAR(figure().x, -10.0f, 1e-2f);
  // Up the screen: the pitch goes down, and stops at -80.
  drag(h, 0, {200, 600}, {200, 100}, 10);
  EXPECT_NEAR(h.value("get /Swipe:SwipeRotationPlayer.pitch").get<float>(), -80.0f, 1e-3f);
  // 60 pixels a frame is 100 degrees: -80 goes to 20, then the next move is stopped at 80. Reading
  // the field as well as the figure shows that the stored pitch itself is limited, so no excess
  // builds up to be undone later.
  drag(h, 0, {200, 100}, {200, 700}, 10);
  EXPECT_NEAR(h.value("get /Swipe:SwipeRotationPlayer.pitch").get<float>(), 80.0f, 1e-3f);
  EXPECT_NEAR(figure().x, 80.0f, 1e-2f);
  EXPECT_NEAR(figure().z, 0.0f, 1e-2f);
}

TEST_F(SwipeTest, InvertedBothAxesTurnTheOtherWay) {
  open(-1);
  // 12 pixels a frame on both axes is 20 degrees a frame, 100 in all. Yaw goes from 30 to -70,
  // while pitch would go from -10 to 90 and is held at 80.
  drag(h, 0, {200, 360}, {260, 300}, 5);
  EXPECT_NEAR(figure().y, 30.0f - 100.0f, 1e-2f);
  EXPECT_NEAR(figure().x, 80.0f, 1e-2f) << "up the screen tilts it down, as far as 80";
}

TEST_F(SwipeTest, OnlyAFingerThatLandsOnItIsWatchedUntilItEnds) {
  open(1);
  drag(h, 0, {900, 360}, {1000, 360});  // the right half is not the control
  EXPECT_NEAR(figure().y, 30.0f, 1e-3f);
  // 64 is what the field holds while no finger is watched; the end of this test sees it come back.
  EXPECT_EQ(h.value("get /Swipe:SwipeRotationPlayer.touch2Watch"), 64);

  h.cmd("touch begin 0 100 360");
  h.cmd("touch begin 1 900 360");
  h.frames(1);
  EXPECT_EQ(h.value("get /Swipe:SwipeRotationPlayer.touch2Watch"), 0);
  // Both fingers move: only the watched one turns the figure, and only once.
  h.cmd("touch move 0 106 360");
  // The unwatched finger moves 60 pixels, worth 100 degrees if it counted, against 10 degrees for
  // the watched one's 6 pixels. The figure must therefore end at 40.
  h.cmd("touch move 1 960 360");
  h.frames(1);
  EXPECT_NEAR(figure().y, 30.0f + 6.0f * 100.0f / 60.0f, 1e-2f);
  // Lifting the other finger must not release the watched one; the field changes only when finger
  // 0 ends.
  h.cmd("touch end 1");
  h.frames(1);
  EXPECT_EQ(h.value("get /Swipe:SwipeRotationPlayer.touch2Watch"), 0);
  h.cmd("touch end 0");
  h.frames(1);
  EXPECT_EQ(h.value("get /Swipe:SwipeRotationPlayer.touch2Watch"), 64);
}

TEST(TestButtonTest, ATouchLandingOnItIsLoggedUnlessTouchesAreOff) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [ { "name": "Test", "rect": { "anchor": "top_left", "pos": [0, 0], "size": [200, 100] },
      "components": [ { "type": "TestButton" }, { "type": "Scene2" } ] } ] })");
  h.frames(1);
  // Landing and release each get a frame, so the same finger number can be used again by the next
  // tap.
  const auto tap = [&](int x, int y) {
    h.cmd("touch begin 0 " + std::to_string(x) + " " + std::to_string(y));
    h.frames(1);
    h.cmd("touch end 0");
    h.frames(1);
  };
  // Reading the log also empties it, so this drops anything written while loading and each later
  // read shows just the tap before it.
  h.cmd("log");
  tap(600, 400);
  EXPECT_EQ(h.cmd("log"), "ok []");
  tap(50, 50);
  EXPECT_EQ(h.cmd("log"), R"(ok ["HELLO FROM TEST BUTTON!"])");
  // The flag is set on the running component, and the same spot that logged a moment ago must now
  // stay silent.
  ASSERT_EQ(h.cmd("set /Test:TestButton.disableTouches true"), "ok");
  tap(50, 50);
  EXPECT_EQ(h.cmd("log"), "ok []");
}

}  // namespace
}  // namespace test
