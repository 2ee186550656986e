// The street graph of the real city: routes between the places the missions
// name run along the streets, leave them only for the last straight stretch
// to the goal (never through a building), and are as short as the grid
// allows.
#include "platform/city.h"
#include "platform/street_graph.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace test {
namespace {

const platform::CityPlan& plan() {
  static const platform::CityPlan p = platform::plan_city(std::string(SHEIKH_CONTENT_DIR) + "/city/dubai.json");
  return p;
}

glm::vec2 ground(const platform::CityPlan& p, const std::string& name) {
  if (name == "start") return {0, 0};  // the hero's start, on the crossing of Downtown Avenue and Main Boulevard
  const platform::CityLandmark* l = p.landmark(name);
  EXPECT_NE(l, nullptr) << name;
  return l ? glm::vec2(l->position.x, l->position.z) : glm::vec2(0);
}

bool on_street(const platform::CityPlan& p, glm::vec2 a, glm::vec2 b) {
  const float length = glm::distance(a, b);
  for (float t = 0; t <= length; t += 1.0f)
    if (!p.street_at(a + (b - a) * (length > 0 ? t / length : 0.0f))) return false;
  return true;
}

bool through_a_building(const platform::CityPlan& p, glm::vec2 a, glm::vec2 b) {
  const float length = glm::distance(a, b);
  for (float t = 0; t <= length; t += 0.5f) {
    const glm::vec2 q = a + (b - a) * (length > 0 ? t / length : 0.0f);
    for (const platform::MapRect& m : p.map)
      if (m.layer == platform::MapLayer::Building && m.rect.inset(1.0f).contains(q)) return true;
  }
  return false;
}

struct Trip {
  const char* from;
  const char* to;
  float length;  // the shortest way by the streets, where it is plain to work out; 0 otherwise
};

TEST(StreetGraphTest, RoutesBetweenTheMissionsPlacesFollowTheStreets) {
  const platform::CityPlan& p = plan();
  const platform::StreetGraph graph(p);
  const Trip trips[] = {
      // North to Ring Road North, west to St.louis and up to its dead end: 300 + 250 + 115.
      {"start", "12 St.louis", 665},
      // The kerb lane of 24 lane street: 100 south, 194.75 west along Inner Ring South
      // to the kerb lane's line, then 50 down the lane.
      {"start", "24 lane street West", 344.75f},
      {"12 St.louis", "Central Park", 0},
      {"start", "Dubai beach airport", 0},
      {"Dubai royal residence", "west town park", 0},
      {"century tower", "Central Parking lot", 0},
      {"22 Industrial Area Downtown", "back side of the Dubai mall", 0},
      {"Green hotel Downtown", "Eastern park at the Dubai mall", 0},
  };
  for (const Trip& trip : trips) {
    SCOPED_TRACE(std::string(trip.from) + " to " + trip.to);
    const glm::vec2 a = ground(p, trip.from), b = ground(p, trip.to);
    const platform::StreetRoute r = graph.route(a, b);
    ASSERT_GE(r.points.size(), 3u);
    EXPECT_EQ(r.points.front(), a);
    EXPECT_EQ(r.points.back(), b) << "it reaches the goal";
    // Between the way onto the streets and the way off them, every metre is street.
    for (std::size_t i = 2; i + 1 < r.points.size(); ++i)
      EXPECT_TRUE(on_street(p, r.points[i - 1], r.points[i])) << "stretch " << i;
    for (std::size_t i = 1; i + 1 < r.points.size(); ++i) {
      const glm::vec2 d = r.points[i + 1] - r.points[i];
      if (i + 2 < r.points.size()) {
        EXPECT_TRUE(std::abs(d.x) < 0.01f || std::abs(d.y) < 0.01f) << "streets run straight";
      }
    }
    EXPECT_FALSE(through_a_building(p, r.points[r.points.size() - 2], b)) << "the last stretch";
    float sum = 0;
    for (std::size_t i = 1; i < r.points.size(); ++i) sum += glm::distance(r.points[i - 1], r.points[i]);
    EXPECT_NEAR(r.length, sum, 0.01f);
    EXPECT_GE(r.length, glm::distance(a, b));
    const float manhattan = std::abs(a.x - b.x) + std::abs(a.y - b.y);
    EXPECT_LE(r.length, manhattan + 260.0f) << "no long way round";
    if (trip.length > 0) {
      EXPECT_NEAR(r.length, trip.length, 0.5f);
    }
  }
}

TEST(StreetGraphTest, AWayWithFewerTurnsIsTakenWhereItIsAsShort) {
  const platform::StreetGraph graph(plan());
  // From the start to the crossing of Mall Street and North Street: 400 m
  // whichever way; one turn will do.
  const platform::StreetRoute r = graph.route({0, 0}, {200, 200});
  EXPECT_NEAR(r.length, 400, 0.01f);
  int corners = 0;
  for (std::size_t i = 1; i + 1 < r.points.size(); ++i) {
    const glm::vec2 in = r.points[i] - r.points[i - 1], out = r.points[i + 1] - r.points[i];
    if (glm::length(in) > 0.01f && glm::length(out) > 0.01f && std::abs(glm::dot(glm::normalize(in), glm::normalize(out))) < 0.5f)
      ++corners;
  }
  EXPECT_EQ(corners, 1);
}

TEST(StreetGraphTest, NearbyGoalsAndCitiesWithoutStreetsGetTheStraightLine) {
  const platform::StreetGraph graph(plan());
  const platform::StreetRoute near = graph.route({50, 40}, {50, 52});
  ASSERT_EQ(near.points.size(), 2u);
  EXPECT_NEAR(near.length, 12, 0.01f);

  const platform::StreetGraph empty(platform::CityPlan{});
  EXPECT_TRUE(empty.nodes().empty());
  const platform::StreetRoute r = empty.route({0, 0}, {300, 400});
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_NEAR(r.length, 500, 0.01f);
}

}  // namespace
}  // namespace test
