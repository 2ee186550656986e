// What big boxes hide, seen through the engine's own camera: a wall in
// front of the camera and boxes round it, and the still squares behind a
// tower left out of the picking.
#include "engine/view/occlusion.h"
#include "engine/view/static_batches.h"

#include "engine/scene.h"
#include "engine/visual.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace test {
namespace {

using engine::view::OcclusionBuffer;

// The scale applies first, to a unit cube about the origin, and then the move. The wall below,
// centre (0, 10, 20) and size (40, 20, 1), spans x -20 to 20, y 0 to 20 and z 19.5 to 20.5.
glm::mat4 box(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), centre), size); }

class OcclusionTest : public ::testing::Test {
 protected:
  OcclusionTest() {
    // The camera 1.7 m up at the origin, looking north (+z).
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Cam", "position": [0, 1.7, 0], "components": [ { "type": "Camera", "fov": 60 } ] } ] })");
    const auto& cam = h.component<engine::Camera>("/Cam");
    // View first, then projection: world points go straight to clip space, here for a 16:9
    // picture.
    view_proj = cam.projection_matrix(16.0f / 9.0f) * cam.view_matrix();
  }
  Harness h;
  glm::mat4 view_proj{1.0f};
};

TEST_F(OcclusionTest, AWallHidesOnlyWhatIsWhollyBehindIt) {
  OcclusionBuffer buffer;
  buffer.begin(view_proj);
  EXPECT_TRUE(buffer.may_see({-1, 0, 30}, {1, 2, 32})) << "nothing added hides nothing";
  // The sight line from the eye at 1.7 m over the wall's top edge is about 30 m high at z = 30.
  // The 3 m hut there stays below it and the 40 m tower rises above.
  buffer.add_box(box({0, 10, 20}, {40, 20, 1}));  // 40 m wide, 20 m high, 20 m ahead
  struct Case {
    const char* what;
    // Opposite corners of an upright box in world space, smallest and largest coordinates.
    glm::vec3 lo, hi;
    bool seen;
  } cases[] = {
      {"a hut behind it", {-2, 0, 30}, {2, 3, 34}, false},
      {"a tower behind it, taller than the wall", {-2, 0, 30}, {2, 40, 34}, true},
      {"a hut beside it", {30, 0, 30}, {34, 3, 34}, true},
      {"a hut in front of it", {-2, 0, 10}, {2, 3, 14}, true},
      {"a hut reaching through it", {-2, 0, 15}, {2, 3, 25}, true},
      {"a box round the eye", {-1, 0, -1}, {1, 3, 1}, true},
      {"a box behind the eye", {-2, 0, -30}, {2, 3, -26}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(buffer.may_see(c.lo, c.hi), c.seen) << c.what;
}

TEST_F(OcclusionTest, ABoxThatReachesBehindTheEyeHidesNothing) {
  OcclusionBuffer buffer;
  buffer.begin(view_proj);
  // The wall spans z -0.5 to 0.5 with the eye at 0, so part of it lies behind the eye and has no
  // proper outline on the screen. The buffer leaves such a box out, hence the count of 0.
  buffer.add_box(box({0, 10, 0}, {40, 20, 1}));  // a wall the eye stands in
  EXPECT_EQ(buffer.boxes(), 0);
  EXPECT_TRUE(buffer.may_see({-2, 0, 30}, {2, 3, 34}));
}

TEST_F(OcclusionTest, TheSquaresBehindATowerAreLeftOut) {
  // A tower 20 m ahead; a hut behind it, another off to the side.
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Cam", "position": [0, 1.7, 0], "components": [ { "type": "Camera", "fov": 60 } ] },
    { "name": "Town", "components": [ { "type": "StaticGeometry" } ], "children": [
      { "name": "Tower", "position": [16, 0, 24], "components": [ { "type": "Shape", "size": [30, 60, 12], "center": [0, 30, 0] } ] },
      { "name": "Hidden", "position": [16, 0, 50], "components": [ { "type": "Shape", "size": [3, 3, 3], "center": [0, 1.5, 0] } ] },
      { "name": "Seen", "position": [-40, 0, 50], "components": [ { "type": "Shape", "size": [3, 3, 3], "center": [0, 1.5, 0] } ] }
    ] }
  ] })");
  const auto& cam = h.component<engine::Camera>("/Cam");
  const glm::mat4 vp = cam.projection_matrix(16.0f / 9.0f) * cam.view_matrix();
  engine::view::StaticBatches batches;
  // The town is collected between begin_frame and end_frame, and only then can squares be selected
  // from it.
  batches.begin_frame();
  batches.visit(h.component<engine::StaticGeometry>("/Town"));
  batches.end_frame();
  // Looks for a picked triangle corner within 1 cm of p, so p must be an exact corner. The hidden
  // hut, 3 m wide at (16, 0, 50), has one at (17.5, 3, 51.5).
  auto picks = [&](glm::vec3 p) {
    for (const auto& r : batches.selected())
      for (std::uint32_t i = r.first; i < r.first + r.count; ++i)
        if (glm::distance(batches.vertices()[batches.indices()[i]].position, p) < 0.01f) return true;
    return false;
  };
  batches.select(engine::view::Frustum(vp), {0, 1.7f, 0}, {});
  // Both huts must be picked before the tower is considered. Otherwise the hidden one's absence
  // later could be due to distance or the edge of the view.
  ASSERT_TRUE(picks({17.5f, 3, 51.5f}));
  ASSERT_TRUE(picks({-38.5f, 3, 51.5f}));
  OcclusionBuffer buffer;
  // The same matrix as for the selection, so that hiding is judged from the same eye.
  buffer.begin(vp);
  // Fills the buffer from the selected shapes and then drops what they hide from the selection, so
  // picks gives new answers below.
  batches.hide_behind(buffer, 200.0f, 100);
  EXPECT_EQ(buffer.boxes(), 1) << "the tower; the huts are too small to hide anything";
  EXPECT_TRUE(picks({31, 60, 30})) << "the tower itself";
  EXPECT_FALSE(picks({17.5f, 3, 51.5f})) << "the hut behind it";
  EXPECT_TRUE(picks({-38.5f, 3, 51.5f})) << "the hut beside it";
}

}  // namespace
}  // namespace test
