// Shapes, cameras and the sun as scenes declare them: the drawing camera,
// the camera's view of the engine's left-handed world, and shape placement.
#include "engine/visual.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace test {
namespace {

// Checks which camera draws, how it projects the world, where a shape's model matrix puts it, and
// how shape names and suns are looked up. The scene tests wrap a JSON array of objects in a format
// 1 document, load it into a harness of their own, and then question the live engine objects.
// Their changes to the scene add up, so a later expectation rests on the steps before it and the
// statements can't be reordered freely.
std::string scene_of(const std::string& objects) { return R"({ "format": 1, "objects": )" + objects + " }"; }

// Compares x, y and z separately, so a failure names the axis that is off; the line it reports is
// in this helper, not in the calling test.
void expect_near(glm::vec3 got, glm::vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(VisualTest, TheLiveCameraWithTheHighestDepthDraws) {
  Harness h;
  h.load_json(scene_of(R"([
    { "name": "Main", "components": [ { "type": "Camera", "depth": 0 } ] },
    { "name": "CutScene", "active": false, "components": [ { "type": "Camera", "depth": 5 } ] },
    { "name": "Overlay", "components": [ { "type": "Camera", "depth": 2, "enabled": false } ] },
    { "name": "Twin", "components": [ { "type": "Camera", "depth": 0 } ] }
  ])"));
  // Asks the scene afresh at every call, and turns a null camera into "none" so that the case
  // without a camera can be compared like the others.
  auto drawing = [&] {
    engine::Camera* c = engine::drawing_camera(h.scene());
    return c ? c->object().name() : std::string("none");
  };
  // Depth 5 sits on an inactive object and depth 2 is a disabled component, which leaves Main and
  // Twin tied at 0.
  EXPECT_EQ(drawing(), "Twin") << "on a tie the later camera in scene order draws";
  h.object("/CutScene").set_active(true);
  EXPECT_EQ(drawing(), "CutScene");
  // CutScene has to go out again first, or its depth 5 would hide Overlay's 2.
  h.object("/CutScene").set_active(false);
  h.component<engine::Camera>("/Overlay").set_enabled(true);
  EXPECT_EQ(drawing(), "Overlay");
  // Overlay's camera component stays enabled here; an inactive object is enough to rule it out.
  h.object("/Overlay").set_active(false);
  h.object("/Twin").set_active(false);
  h.object("/Main").set_active(false);
  EXPECT_EQ(drawing(), "none");
}

TEST(VisualTest, OfEqualCamerasTheLaterInTheSceneDrawsWhateverTheOrderTheyCameIn) {
  Harness h;
  h.load_json(scene_of(R"([
    { "name": "First", "components": [ { "type": "Camera", "depth": 1 } ] },
    { "name": "Second", "children": [ { "name": "Inner" } ] },
    { "name": "Third" }
  ])"));
  // Reports the path rather than the name, so the moves between parents below show in the answer.
  auto drawing = [&] {
    engine::Camera* c = engine::drawing_camera(h.scene());
    return c ? c->object().path() : std::string("none");
  };
  // Added at run time, before First in no list but the scene's order.
  h.object("/Third").add<engine::Camera>().depth = 1;
  EXPECT_EQ(drawing(), "/Third");
  // Scene order is depth first: First, Second, Inner, Third.
  h.object("/Second/Inner").add<engine::Camera>().depth = 1;
  EXPECT_EQ(drawing(), "/Third") << "made last, but earlier in the scene";
  h.object("/Third").set_parent(&h.object("/Second"));
  EXPECT_EQ(drawing(), "/Second/Third") << "after Inner among Second's children";
  // A null parent makes Inner a root, placed after the existing ones and so after Third, which is
  // now under Second.
  h.object("/Second/Inner").set_parent(nullptr);
  EXPECT_EQ(drawing(), "/Inner") << "now the last root";
  // Two on one object: the later one.
  auto& extra = h.object("/First").add<engine::Camera>();
  // Depth 3 beats the 1s elsewhere, which leaves the choice between the two new cameras on First.
  extra.depth = 3;
  h.object("/First").add<engine::Camera>().depth = 3;
  // Compares pointers, because the cameras on First share one path.
  EXPECT_EQ(engine::drawing_camera(h.scene()), h.object("/First").components().back().get());
  // A destroyed camera stops drawing at once and leaves the lists at the end of the frame.
  h.scene().destroy(h.object("/First"));
  EXPECT_EQ(drawing(), "/Inner");
  h.frames(1);
  EXPECT_EQ(drawing(), "/Inner");
  h.scene().destroy(h.object("/Inner"));
  // Third is Second's child by now and goes with it, so no camera is left.
  h.scene().destroy(h.object("/Second"));
  h.frames(1);
  EXPECT_EQ(drawing(), "none");
}

TEST(VisualTest, TheCameraSeesForwardAheadAndRightOnTheRight) {
  Harness h;
  h.load_json(scene_of(R"([
    { "name": "Cam", "position": [10, 2, -5], "rotation": [0, 90, 0], "components": [ { "type": "Camera", "fov": 60 } ] }
  ])"));
  const auto& cam = h.component<engine::Camera>("/Cam");
  const engine::Object& o = cam.object();
  const glm::mat4 clip = cam.projection_matrix(16.0f / 9.0f) * cam.view_matrix();
  // Divides by w to get screen coordinates, which only makes sense for points in front of the
  // camera.
  auto ndc = [&](glm::vec3 world) {
    const glm::vec4 c = clip * glm::vec4(world, 1.0f);
    return glm::vec3(c) / c.w;
  };
  // Turned 90 degrees about y, the camera looks along +x: its right is -z.
  expect_near(o.forward(), {1, 0, 0});
  const glm::vec3 ahead = ndc(o.position() + o.forward() * 20.0f);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
  EXPECT_GT(ahead.z, -1.0f);
  EXPECT_LT(ahead.z, 1.0f);
  // The point is (30, 2, -8). A view that mirrored the left-handed world would put it at a
  // negative x.
  EXPECT_GT(ndc(o.position() + o.forward() * 20.0f + o.right() * 3.0f).x, 0.1f) << "right of the camera is right on screen";
  EXPECT_GT(ndc(o.position() + o.forward() * 20.0f + o.up() * 3.0f).y, 0.1f) << "up is up";
  // Looks at w before the division, since dividing by a negative w would flip the signs and hide
  // that the point is behind.
  const glm::vec4 behind = clip * glm::vec4(o.position() - o.forward() * 20.0f, 1.0f);
  EXPECT_LT(behind.w, 0.0f) << "what is behind the camera is not in front of it";
}

TEST(VisualTest, AShapeSitsAtItsCentreTurnedAndSizedInItsObjectsFrame) {
  Harness h;
  h.load_json(scene_of(R"([
    { "name": "Car", "position": [5, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
      { "name": "Roof", "position": [0, 1, 0], "components": [
        { "type": "Shape", "shape": "wedge", "size": [1, 0.5, 2], "center": [0, 0, 1], "rotation": [0, 180, 0],
          "color": "#ff000080" } ] }
    ] }
  ])"));
  const auto& roof = h.component<engine::Shape>("/Car/Roof");
  EXPECT_EQ(roof.kind(), engine::ShapeKind::Wedge);
  // The last two hex digits of the colour are alpha: 80 is 128 out of 255.
  EXPECT_FLOAT_EQ(roof.color.a, 128.0f / 255.0f);
  const glm::mat4 m = roof.model_matrix();
  // The centre: object at (5,0,0) turned to face +x, scaled 2; child at y 1,
  // centre 1 ahead -> (5 + 2, 2, 0).
  expect_near(glm::vec3(m * glm::vec4(0, 0, 0, 1)), {7, 2, 0});
  // The unit solid's +z end (its front) faces back along -x after the extra half turn, 2 m * scale 2 long.
  expect_near(glm::vec3(m * glm::vec4(0, 0, 0.5f, 1)), {5, 2, 0});
  // Half the height of 0.5 is 0.25, doubled by the car's scale to 0.5 above the centre's y of 2;
  // the turns about y leave it alone.
  expect_near(glm::vec3(m * glm::vec4(0, 0.5f, 0, 1)), {7, 2.5f, 0});
}

TEST(VisualTest, ShapeNamesAreTheSixSolidsAndAnythingElseDrawsABox) {
  const std::pair<const char*, engine::ShapeKind> names[] = {
      {"box", engine::ShapeKind::Box},           {"sphere", engine::ShapeKind::Sphere},
      {"cylinder", engine::ShapeKind::Cylinder}, {"capsule", engine::ShapeKind::Capsule},
      {"plane", engine::ShapeKind::Plane},       {"wedge", engine::ShapeKind::Wedge}};
  for (const auto& [name, kind] : names) EXPECT_EQ(engine::shape_kind_from_name(name), kind) << name;
  // Names are matched with their case, and an unknown one gives no value instead of a default.
  EXPECT_EQ(engine::shape_kind_from_name("Box"), std::nullopt);
  engine::Shape odd;
  odd.shape = "torus";
  // The fallback to a box is made in kind(), which needs only the shape string: this shape belongs
  // to no object.
  EXPECT_EQ(odd.kind(), engine::ShapeKind::Box);
}

TEST(VisualTest, EffectsAndTheSunAreSwitchedAndFoundLikeAnyComponent) {
  Harness h;
  h.load_json(scene_of(R"([
    { "name": "Cam", "components": [ { "type": "Camera" },
      { "type": "GrayscaleEffect", "enabled": false }, { "type": "MotionBlurEffect", "amount": 0.5 } ] },
    { "name": "NightSun", "active": false, "components": [ { "type": "SunLight", "intensity": 0.2 } ] },
    { "name": "DaySun", "components": [ { "type": "SunLight", "intensity": 1.5 } ] }
  ])"));
  EXPECT_EQ(h.cmd("enabled /Cam:GrayscaleEffect"), "ok false");
  EXPECT_EQ(h.cmd("get /Cam:MotionBlurEffect.amount"), "ok 0.5");
  // Asserts rather than expects, because the next line dereferences the result.
  ASSERT_NE(engine::scene_sun(h.scene()), nullptr);
  EXPECT_EQ(engine::scene_sun(h.scene())->object().name(), "DaySun");
  h.object("/NightSun").set_active(true);
  // With both suns live the earlier one in the scene is found, though its intensity is 0.2 against
  // 1.5; among equal cameras it is the later one that wins.
  EXPECT_EQ(engine::scene_sun(h.scene())->object().name(), "NightSun");
}

}  // namespace
}  // namespace test
