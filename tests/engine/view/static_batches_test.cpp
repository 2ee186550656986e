// Still geometry as the view merges it: the shapes below a StaticGeometry
// object baked per square of the ground, picked by distance and view, in
// their far versions far off, and baked again when one of them changes.
#include "engine/view/static_batches.h"

#include "engine/scene.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace test {
namespace {

using engine::view::DetailRanges;
using engine::view::Frustum;
using engine::view::StaticBatches;

// A tower and a marking in one square, a hut in the next, a street long
// enough to be cut into pieces, a see-through pond, and a lamp that is
// hidden when the town is first drawn.
constexpr const char* kTown = R"({ "format": 1, "objects": [
  { "name": "Town", "components": [ { "type": "StaticGeometry" } ], "children": [
    { "name": "Tower", "position": [8, 0, 8],
      "components": [ { "type": "Shape", "size": [10, 40, 10], "center": [0, 20, 0], "color": [0.5, 0.5, 0.6, 1] } ] },
    { "name": "Line", "position": [8, 0, 24],
      "components": [ { "type": "Shape", "shape": "plane", "size": [6, 1, 0.15], "center": [0, 0.07, 0] } ] },
    { "name": "Hut", "position": [48, 0, 8],
      "components": [ { "type": "Shape", "size": [4, 3, 4], "center": [0, 1.5, 0] } ] },
    { "name": "Street", "position": [0, 0, -10],
      "components": [ { "type": "Shape", "size": [200, 0.1, 14], "center": [0, 0.05, 0], "color": [0.2, 0.2, 0.2, 1] } ] },
    { "name": "Pond", "position": [80, 0, 80],
      "components": [ { "type": "Shape", "shape": "sphere", "size": [6, 1, 6], "color": [0.2, 0.5, 0.8, 0.5] } ] },
    { "name": "Lamp", "active": false, "position": [20, 0, 20],
      "components": [ { "type": "Shape", "size": [2, 5, 2], "center": [0, 2.5, 0] } ] }
  ] }
] })";

// Indices of a box standing on the ground: 10 triangles, its underside left
// out (it faces the ground, and so away from every eye).
constexpr std::uint32_t kStanding = 30;

class StaticBatchesTest : public ::testing::Test {
 protected:
  StaticBatchesTest() {
    h.load_json(kTown);
    frame();
  }
  const engine::StaticGeometry& marker() { return h.component<engine::StaticGeometry>("/Town"); }
  // A frame of the view: the walk meets the town (or, hidden, does not).
  void frame(bool seen = true) {
    batches.begin_frame();
    if (seen) batches.visit(marker());
    batches.end_frame();
  }
  // Looks from `eye` at `at`, and picks.
  void look(glm::vec3 eye, glm::vec3 at, DetailRanges ranges = {}) {
    const glm::mat4 view_proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 2000.0f) *
                                glm::lookAt(eye, at, glm::vec3(0, 1, 0));
    batches.select(Frustum(view_proj), eye, ranges);
  }
  std::uint32_t indices_picked() const {
    std::uint32_t n = 0;
    for (const auto& r : batches.selected()) n += r.count;
    return n;
  }
  // The positions of the picked triangles' corners.
  std::vector<glm::vec3> corners_picked() const {
    std::vector<glm::vec3> out;
    for (const auto& r : batches.selected())
      for (std::uint32_t i = r.first; i < r.first + r.count; ++i)
        out.push_back(batches.vertices()[batches.indices()[i]].position);
    return out;
  }
  bool picks_near(glm::vec3 p, float within = 3.0f) const {
    const auto c = corners_picked();
    return std::any_of(c.begin(), c.end(), [&](glm::vec3 q) { return glm::distance(p, q) < within; });
  }

  Harness h;
  StaticBatches batches;
};

// From above the middle of town, looking down: everything is in view.
const glm::vec3 kAbove{20, 150, 0}, kMiddle{20, 0, 0};

TEST_F(StaticBatchesTest, EveryShapeBelowTheMarkerIsBakedOnceIntoTheSquaresItStandsIn) {
  EXPECT_EQ(batches.shapes(), 6u) << "the hidden lamp too, so that it can be noticed when shown";
  look(kAbove, kMiddle);
  // Tower, hut, the marking's upper side only (it lies on the ground), and
  // the street cut into four pieces of 50 m: 4 quads on top, 8 along its
  // sides, 2 at its ends (none below it, on the ground).
  EXPECT_EQ(indices_picked(), kStanding + kStanding + 6 + 14 * 6);
  EXPECT_GE(batches.selected().size(), 5u) << "tower and marking share a square; the hut and street pieces have their own";
  ASSERT_EQ(batches.see_through().size(), 1u) << "the pond is sorted with the see-through shapes each frame";
  EXPECT_EQ(batches.see_through()[0].kind, engine::ShapeKind::Sphere);
  EXPECT_FALSE(picks_near({20, 2.5f, 20})) << "no lamp while it is hidden";
  for (const glm::vec3& c : corners_picked()) {
    EXPECT_GE(c.x, -100.01f);
    EXPECT_LE(c.x, 100.01f);
  }
  const int bakes = batches.rebakes();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(batches.rebakes(), bakes) << "a town that stays as it is is baked once";
}

// Only a face turned straight down below half a metre is left out: no eye
// goes below the ground, so it shows every eye its back. A sign overhead,
// a box tipped on its side and a sloping roof keep every face.
TEST(StaticBatchesUndersides, OnlyFacesTurnedDownOnTheGroundAreLeftOut) {
  struct Case {
    const char* what;
    const char* shape;  // the Shape component's fields
    float y;            // the object's height
    std::uint32_t triangles;
  };
  const Case cases[] = {
      {"a box on the ground", R"("size": [2, 2, 2], "center": [0, 1, 0])", 0.0f, 10},
      {"a box sunk into the ground", R"("size": [2, 2, 2])", 0.0f, 10},
      {"a kerb whose underside is 0.4 m up", R"("size": [2, 0.2, 2], "center": [0, 0.5, 0])", 0.0f, 10},
      {"a sign overhead", R"("size": [4, 1, 0.2])", 5.0f, 12},
      {"a box on its side", R"("size": [2, 2, 2], "center": [0, 1, 0], "rotation": [90, 0, 0])", 0.0f, 10},
      {"a box tipped over the edge", R"("size": [2, 2, 2], "center": [0, 1, 0], "rotation": [30, 0, 0])", 0.0f, 12},
      {"a wedge (a ramp) on the ground", R"("shape": "wedge", "size": [2, 1, 4], "center": [0, 0.5, 0])", 0.0f, 6},
  };
  for (const Case& c : cases) {
    Harness h;
    h.load_json(std::string(R"({ "format": 1, "objects": [
      { "name": "M", "components": [ { "type": "StaticGeometry" } ], "children": [
        { "name": "S", "position": [4, )") + std::to_string(c.y) + R"(, 4], "components": [ { "type": "Shape", )" +
                c.shape + R"( } ] } ] } ] })");
    StaticBatches batches;
    batches.begin_frame();
    batches.visit(h.component<engine::StaticGeometry>("/M"));
    batches.end_frame();
    const glm::mat4 view_proj = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 2000.0f) *
                                glm::lookAt(glm::vec3(4, 60, -20), glm::vec3(4, 0, 4), glm::vec3(0, 1, 0));
    batches.select(Frustum(view_proj), {4, 60, -20}, {});
    std::uint32_t n = 0;
    for (const auto& r : batches.selected()) n += r.count;
    EXPECT_EQ(n / 3, c.triangles) << c.what;
  }
}

TEST_F(StaticBatchesTest, SquaresArePickedNearestFirstAndNotPastTheDrawDistanceNorOutOfView) {
  look({48, 2, -30}, {48, 2, 8});
  ASSERT_FALSE(batches.selected().empty());
  const auto& picked = batches.selected();
  EXPECT_TRUE(std::is_sorted(picked.begin(), picked.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; }));
  EXPECT_TRUE(picks_near({48, 3, 8})) << "the hut ahead";

  look({48, 2, -30}, {48, 2, -80});  // turned round
  EXPECT_FALSE(picks_near({48, 3, 8}));
  EXPECT_FALSE(picks_near({3, 40, 3}, 0.01f));

  DetailRanges short_sight;
  short_sight.draw_end = 30.0f;
  look({48, 2, -30}, {48, 2, 8}, short_sight);
  EXPECT_FALSE(picks_near({3, 40, 3}, 0.01f)) << "the tower's square is over 30 m away";
  EXPECT_TRUE(picks_near({48, 0.1f, -3})) << "the street beside the eye";
}

TEST_F(StaticBatchesTest, FarOffThinShapesAreLeftOutAndTallerOnesComeFirst) {
  DetailRanges ranges;
  look({8, 10, -40}, {8, 0, 24}, ranges);
  const glm::vec3 marking_corner{5, 0.07f, 23.925f}, tower_corner{3, 40, 3};
  EXPECT_TRUE(picks_near(marking_corner, 0.01f)) << "the marking, near";
  // In the tower's square the tower, tallest, is drawn before the marking.
  const auto corners = corners_picked();
  const auto tower = std::find_if(corners.begin(), corners.end(), [](glm::vec3 c) { return c.y > 39.0f; });
  const auto line = std::find_if(corners.begin(), corners.end(),
                                 [](glm::vec3 c) { return std::abs(c.y - 0.07f) < 1e-3f && c.z > 23.0f; });
  ASSERT_NE(tower, corners.end());
  ASSERT_NE(line, corners.end());
  EXPECT_LT(tower - corners.begin(), line - corners.begin());

  ranges.near_end = ranges.mid_end = 1.0f;  // everything is far now
  look({8, 10, -40}, {8, 0, 24}, ranges);
  EXPECT_FALSE(picks_near(marking_corner, 0.01f)) << "15 cm across is under a pixel far off";
  EXPECT_TRUE(picks_near(tower_corner, 0.01f)) << "the tower stays";
}

TEST_F(StaticBatchesTest, AShapeThatMovesIsHiddenShownRecolouredOrDestroyedIsNoticedAndOnlyItsSquaresBakedAgain) {
  auto check_all = [&] { batches.check(100); };
  look(kAbove, kMiddle);
  const std::uint32_t all = indices_picked();

  int bakes = batches.rebakes();
  h.object("/Town/Hut").set_local_position({52, 0, 8});  // within its square
  check_all();
  look(kAbove, kMiddle);
  EXPECT_TRUE(picks_near({54, 3, 10}, 0.1f)) << "the hut's corner where it stands now";
  EXPECT_FALSE(picks_near({46, 3, 10}, 0.1f)) << "nor where it stood";
  EXPECT_EQ(batches.rebakes() - bakes, 1) << "one square baked again";

  h.object("/Town/Line").set_active(false);
  h.object("/Town/Lamp").set_active(true);
  check_all();
  look(kAbove, kMiddle);
  EXPECT_EQ(indices_picked(), all - 6 + kStanding);
  EXPECT_TRUE(picks_near({20, 5, 20}, 1.5f)) << "the lamp, shown";

  h.component<engine::Shape>("/Town/Tower").color = {1, 0, 0, 1};
  check_all();
  const auto& v = batches.vertices();
  EXPECT_TRUE(std::any_of(v.begin(), v.end(), [](const engine::view::StaticVertex& s) {
    return s.position.y > 39.0f && s.color[0] == 255 && s.color[1] == 0;
  })) << "the tower in its new colour";

  h.scene().destroy(h.object("/Town/Tower"));
  h.frames(1);
  check_all();
  look(kAbove, kMiddle);
  EXPECT_FALSE(picks_near({3, 40, 3}, 0.01f));
  EXPECT_EQ(indices_picked(), all - 6);
}

TEST_F(StaticBatchesTest, AHiddenMarkerIsLetGoAndShownAgainIsBakedAgainWithWhatWasAddedMeanwhile) {
  look(kAbove, kMiddle);
  const std::uint32_t all = indices_picked();
  h.object("/Town").set_active(false);
  frame(false);
  EXPECT_EQ(batches.shapes(), 0u);
  look(kAbove, kMiddle);
  EXPECT_TRUE(batches.selected().empty());

  engine::Object& shed = h.scene().create_object("Shed", &h.object("/Town"));
  shed.set_local_position({-40, 0, 40});
  shed.add<engine::Shape>().size = {3, 3, 3};
  h.object("/Town").set_active(true);
  frame();
  look(kAbove, kMiddle);
  EXPECT_EQ(indices_picked(), all + kStanding);
  EXPECT_EQ(batches.shapes(), 7u);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(StaticBatchesRoots, MarkersSharingSquaresComeAndGoOnTheirOwn) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "A", "components": [ { "type": "StaticGeometry" } ], "children": [
      { "name": "X", "position": [5, 0, 5], "components": [ { "type": "Shape" } ] },
      { "name": "Y", "position": [40, 0, 5], "components": [ { "type": "Shape" } ] } ] },
    { "name": "B", "components": [ { "type": "StaticGeometry" } ], "children": [
      { "name": "X", "position": [6, 0, 5], "components": [ { "type": "Shape" } ] } ] },
    { "name": "C", "components": [ { "type": "StaticGeometry" } ], "children": [
      { "name": "X", "position": [7, 0, 5], "components": [ { "type": "Shape" } ] } ] }
  ] })");
  StaticBatches batches;
  auto frame = [&] {
    batches.begin_frame();
    for (const char* path : {"/A", "/B", "/C"})
      if (h.object(path).active()) batches.visit(h.component<engine::StaticGeometry>(path));
    batches.end_frame();
    const glm::mat4 view_proj = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 2000.0f) *
                                glm::lookAt(glm::vec3(20, 100, 0), glm::vec3(20, 0, 0), glm::vec3(0, 0, 1));
    batches.select(Frustum(view_proj), {20, 100, 0}, {});
    std::uint32_t n = 0;
    for (const auto& r : batches.selected()) n += r.count;
    return n / kStanding;
  };
  EXPECT_EQ(frame(), 4u);
  h.object("/A").set_active(false);
  EXPECT_EQ(frame(), 2u);
  h.object("/B").set_active(false);
  EXPECT_EQ(frame(), 1u);
  h.object("/A").set_active(true);
  h.object("/B").set_active(true);
  h.object("/C").set_active(false);
  EXPECT_EQ(frame(), 3u);
  h.object("/C").set_active(true);
  EXPECT_EQ(frame(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), 4u);
}

}  // namespace
}  // namespace test
