// The minimap: the hero's arrow in the middle pointing his way, only the
// shown blips on it (those out of range waiting on the edge), their markers
// in the world, the streets round him cut to the map, and nothing at all
// while the map's root is hidden.
#include "engine/visual.h"
#include "platform/minimap.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace test {
namespace {

bool same(const engine::Color& a, const engine::Color& b) { return a == b; }

// The GUI items of one colour drawn in the last frame.
std::vector<engine::GuiItem> items_of(Harness& h, const engine::Color& color) {
  std::vector<engine::GuiItem> out;
  for (const auto& item : h.engine().gui().items())
    if (item.kind == engine::GuiItem::Kind::Texture && same(item.color, color)) out.push_back(item);
  return out;
}

const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

class MinimapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Hero", "tag": "Player", "position": [10, 0, 20] },
      { "name": "MapSystem", "components": [ { "type": "Minimap", "range": 200 } ] },
      { "name": "Near", "position": [40, 0, 20], "components": [ { "type": "MinimapBlip", "color": [1, 0, 0, 1] } ] },
      { "name": "Later", "active": false, "position": [10, 0, 60], "components": [ { "type": "MinimapBlip", "color": [0, 1, 0, 1] } ] },
      { "name": "Far", "position": [10, 0, 900], "components": [ { "type": "MinimapBlip", "color": [0, 0, 1, 1] } ] }
    ] })");
    h.frames(2);
    map = &h.component<platform::Minimap>("/MapSystem");
  }
  engine::ScreenRect frame() { return map->frame(h.engine().screen_width(), h.engine().screen_height()); }
  // The centre of the one item of that colour, or a failure.
  glm::vec2 blip_at(const engine::Color& c) {
    const auto found = items_of(h, c);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? glm::vec2(-1) : found.front().rect.center();
  }

  Harness h;
  platform::Minimap* map = nullptr;
};

TEST_F(MinimapTest, TheArrowSitsInTheMiddleAndPointsTheWayTheHeroFaces) {
  struct Heading {
    float yaw;
    glm::vec2 screen;  // the way the arrow's tip lies from the middle
  };
  for (const Heading hd : {Heading{0, {0, -1}}, Heading{90, {1, 0}}, Heading{180, {0, 1}}, Heading{-90, {-1, 0}}}) {
    h.object("/Hero").set_euler_angles({0, hd.yaw, 0});
    h.frames(1);
    const auto arrow = items_of(h, map->arrowColor);
    ASSERT_FALSE(arrow.empty()) << "no arrow drawn";
    const glm::vec2 middle = frame().center();
    glm::vec2 sum(0), tip = arrow.front().rect.center();
    for (const auto& a : arrow) {
      sum += a.rect.center();
      if (glm::distance(a.rect.center(), middle) > glm::distance(tip, middle)) tip = a.rect.center();
    }
    EXPECT_LT(glm::distance(sum / static_cast<float>(arrow.size()), middle), 6.0f) << "the arrow is drawn round the map's middle";
    EXPECT_GT(glm::dot(glm::normalize(tip - middle), hd.screen), 0.95f) << "facing yaw " << hd.yaw;
  }
}

TEST_F(MinimapTest, OnlyShownBlipsAreOnTheMapAndOutOfRangeOnesWaitOnTheEdge) {
  const engine::ScreenRect box = frame();
  const float ppm = box.w / map->range;
  // Near stands 30 m east of the hero: right of the middle, at the map's scale.
  const glm::vec2 near = blip_at(kRed);
  EXPECT_NEAR(near.x - box.center().x, 30 * ppm, 1.0f);
  EXPECT_NEAR(near.y, box.center().y, 1.0f);
  EXPECT_TRUE(items_of(h, kGreen).empty()) << "a hidden blip is not drawn";
  // Far is 880 m north, beyond the map: on its top edge, straight above the middle.
  const glm::vec2 far = blip_at(kBlue);
  EXPECT_NEAR(far.x, box.center().x, 1.0f);
  EXPECT_LT(far.y, box.y + 10);
  EXPECT_GE(far.y, box.y);

  h.object("/Later").set_active(true);
  h.object("/Near").set_active(false);
  h.frames(1);
  EXPECT_TRUE(items_of(h, kRed).empty()) << "a blip hidden by a mission leaves the map";
  const glm::vec2 later = blip_at(kGreen);
  EXPECT_NEAR(box.center().y - later.y, 40 * ppm, 1.0f) << "north is up";

  h.scene().destroy(h.object("/Later"));
  h.frames(1);
  EXPECT_TRUE(items_of(h, kGreen).empty()) << "a destroyed blip leaves the map";
}

TEST_F(MinimapTest, ABlipStandsAsATallSeeThroughMarkerOverItsGoal) {
  engine::Object& marker = h.object("/Near/Marker");
  const auto* column = marker.get<engine::Shape>();
  ASSERT_NE(column, nullptr);
  EXPECT_GE(column->size.y, 20.0f);
  EXPECT_LT(column->color.a, 1.0f);
  EXPECT_EQ(glm::vec3(column->color.r, column->color.g, column->color.b), glm::vec3(1, 0, 0)) << "in its blip's colour";
  h.object("/Near").set_active(false);
  EXPECT_FALSE(marker.active()) << "it goes with its blip";

  // A blip copied from a template keeps one marker.
  h.object("/Near").set_active(true);
  engine::Object& copy = h.scene().instantiate(engine::Template("/Near"), {0, 0, 80}, glm::quat(1, 0, 0, 0));
  h.frames(1);
  int markers = 0;
  for (const auto& child : copy.children()) markers += child->name() == "Marker";
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(items_of(h, kRed).size(), 2u) << "the copy is on the map too";
}

TEST_F(MinimapTest, AHiddenMapDrawsNothingAndAMapWithoutAHeroDrawsNoArrow) {
  h.object("/MapSystem").set_active(false);
  h.frames(1);
  EXPECT_TRUE(h.engine().gui().items().empty());
  h.object("/MapSystem").set_active(true);
  h.object("/Hero").set_active(false);
  h.frames(1);
  EXPECT_TRUE(items_of(h, map->arrowColor).empty());
  EXPECT_EQ(items_of(h, kRed).size(), 1u) << "the blips stay on a map with no hero";
}

// The goal is the blip shown last; beyond the map's edge an arrow on the edge
// points to it, and the way to it is drawn (straight, in a scene without streets).
TEST_F(MinimapTest, AnArrowOnTheEdgePointsToTheGoalBeyondTheMapAndTheWayIsDrawn) {
  const engine::ScreenRect box = frame();
  EXPECT_EQ(platform::current_goal(h.scene()), &h.component<platform::MinimapBlip>("/Far")) << "the last shown";
  struct Case {
    glm::vec3 goal;
    glm::vec2 way;  // on the screen, north up
  };
  const float diagonal = std::sqrt(0.5f);
  for (const Case c : {Case{{10, 0, 900}, {0, -1}}, Case{{510, 0, 20}, {1, 0}}, Case{{10, 0, -480}, {0, 1}},
                       Case{{-490, 0, -480}, {-diagonal, diagonal}}, Case{{-300, 0, 80}, {-0.982f, -0.189f}}}) {
    SCOPED_TRACE(c.goal.x);
    h.object("/Far").set_position(c.goal);
    h.frames(1);
    const auto& arrow = map->edge_arrow();
    ASSERT_TRUE(arrow.has_value());
    EXPECT_GT(glm::dot(arrow->direction, c.way), 0.999f);
    // Its tip is on the frame's edge, on the side the goal lies.
    const glm::vec2 tip = arrow->tip;
    const float to_edge = std::min({tip.x - box.x, box.x + box.w - tip.x, tip.y - box.y, box.y + box.h - tip.y});
    EXPECT_LT(to_edge, 10.0f);
    EXPECT_GE(to_edge, 0.0f);
    EXPECT_GT(glm::dot(tip - box.center(), c.way), box.w * 0.45f);
    EXPECT_FALSE(items_of(h, map->edgeArrowColor).empty());
    const glm::vec2 hero(10, 20);
    EXPECT_NEAR(map->goal_distance(), glm::distance(hero, glm::vec2(c.goal.x, c.goal.z)), 0.01f);
    // The way is drawn from the map's middle towards the goal, cut to the map.
    const auto way = items_of(h, map->routeColor);
    ASSERT_FALSE(way.empty());
    for (const auto& item : way) {
      EXPECT_GE(item.rect.x, box.x - 0.01f);
      EXPECT_LE(item.rect.x + item.rect.w, box.x + box.w + 0.01f);
      EXPECT_GE(item.rect.y, box.y - 0.01f);
      EXPECT_LE(item.rect.y + item.rect.h, box.y + box.h + 0.01f);
      EXPECT_GT(glm::dot(item.rect.center() - box.center(), c.way), -4.0f) << "not behind the hero";
    }
  }

  // A goal shown later is the goal now; on the map, it needs no arrow.
  h.object("/Later").set_active(true);
  h.frames(1);
  EXPECT_FALSE(map->edge_arrow().has_value());
  EXPECT_NEAR(map->goal_distance(), 40, 0.01f);
  h.object("/Later").set_active(false);
  h.object("/Far").set_active(false);
  h.object("/Near").set_active(false);
  h.frames(1);
  EXPECT_EQ(platform::current_goal(h.scene()), nullptr);
  EXPECT_LT(map->goal_distance(), 0.0f);
  EXPECT_TRUE(items_of(h, map->routeColor).empty()) << "no goal, no way";
}

// Seen from far off, a goal's column is drawn nearer along the line of sight
// and larger, so that it looks the same but stands out of the haze.
TEST(MinimapBeamTest, AFarGoalsColumnIsDrawnNearerAndLooksAsBigAsItShould) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Eye", "position": [0, 2, 0], "components": [ { "type": "Camera" } ] },
    { "name": "Goal", "position": [0, 0, 30], "components": [ { "type": "MinimapBlip" } ] }
  ] })");
  h.frames(1);
  engine::Object& column = h.object("/Goal/Marker");
  EXPECT_LT(glm::distance(column.position(), glm::vec3(0, 0, 30)), 0.01f) << "near: where it stands";
  EXPECT_EQ(column.local_scale(), glm::vec3(1));

  h.object("/Goal").set_position({0, 0, 600});
  h.frames(1);
  const glm::vec3 eye(0, 2, 0), at = column.position();
  EXPECT_LT(glm::distance(eye, at), 150.0f) << "drawn within the haze's clear part";
  // On the line of sight to its foot, so the player sees it where the goal is.
  EXPECT_GT(glm::dot(glm::normalize(at - eye), glm::normalize(glm::vec3(0, 0, 600) - eye)), 0.9999f);
  // As wide and tall as seen from there as a column of 0.016 and 0.22 of 600 m would be.
  const float pull = glm::distance(eye, at) / glm::distance(eye, glm::vec3(0, 0, 600));
  const auto& shaft = *column.get<engine::Shape>();
  EXPECT_NEAR(shaft.size.x * column.local_scale().x / pull, 0.016f * 600, 0.2f);
  EXPECT_NEAR(shaft.size.y * column.local_scale().y / pull, 0.22f * 600, 1.0f);
}

TEST(MinimapCityTest, TheMapShowsTheStreetsRoundTheHeroCutToItsSquare) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "include": "scene1/city.json" },
    { "name": "Hero", "tag": "Player", "position": [50, 0, 0] }
  ] })");
  h.frames(2);
  const auto& map = h.component<platform::Minimap>("/MapSystem");
  const engine::ScreenRect box = map.frame(h.engine().screen_width(), h.engine().screen_height());
  const float scale = engine::UiRect::scale_for(h.engine().screen_width(), h.engine().screen_height());
  EXPECT_NEAR(box.w, 220 * scale, 0.01f);
  EXPECT_LT(box.x, 40 * scale) << "in the top left corner, clear of the HUD's buttons";
  EXPECT_LT(box.y, 40 * scale);

  auto streets = items_of(h, platform::map_color(platform::MapLayer::Street));
  ASSERT_FALSE(streets.empty());
  for (const auto& s : streets) {
    EXPECT_GE(s.rect.x, box.x - 0.01f);
    EXPECT_GE(s.rect.y, box.y - 0.01f);
    EXPECT_LE(s.rect.x + s.rect.w, box.x + box.w + 0.01f);
    EXPECT_LE(s.rect.y + s.rect.h, box.y + box.h + 0.01f);
  }
  // The hero stands on Main Boulevard: a street runs across the map's middle, and its name is under the map.
  const bool across_middle = std::any_of(streets.begin(), streets.end(), [&](const engine::GuiItem& s) {
    return s.rect.w > box.w * 0.99f && s.rect.contains(box.center());
  });
  EXPECT_TRUE(across_middle);
  bool named = false;
  for (const auto& item : h.engine().gui().items()) named = named || item.text == "Main Boulevard";
  EXPECT_TRUE(named);

  // Out in the desert there is no street to draw.
  h.object("/Hero").set_position({-400, 0, 440});
  h.frames(1);
  EXPECT_TRUE(items_of(h, platform::map_color(platform::MapLayer::Street)).empty());
}

}  // namespace
}  // namespace test
