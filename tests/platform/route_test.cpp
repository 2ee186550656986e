// Routes and the route driver: the geometry of a loop of way points, a car
// that drives a square loop in its lane and slows for the corners, stands
// while its driver is hidden and drives on when shown, and stops at the end
// of an open route; the city's traffic loops as routes.
#include "engine/physics/physics.h"
#include "platform/car_controller.h"
#include "platform/city.h"
#include "platform/route.h"
#include "platform/route_driver.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace test {
namespace {

using platform::Route;

TEST(RouteTest, ALoopIsMeasuredAlongItsWayPointsWithItsCorners) {
  const Route square({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}, {0, 0, 0}}, true);
  EXPECT_EQ(square.points().size(), 4u);  // the repeated first point is dropped
  EXPECT_FLOAT_EQ(square.length(), 400.0f);
  ASSERT_EQ(square.corners().size(), 4u);
  EXPECT_NEAR(square.corners()[1].at, 100.0f, 1e-3f);
  EXPECT_NEAR(square.corners()[1].angle, 90.0f, 1e-3f);

  struct Case {
    float distance;
    glm::vec3 at, direction;
  };
  for (const Case& c : {Case{50, {0, 0, 50}, {0, 0, 1}}, Case{150, {50, 0, 100}, {1, 0, 0}},
                        Case{450, {0, 0, 50}, {0, 0, 1}}, Case{350, {50, 0, 0}, {-1, 0, 0}}}) {
    EXPECT_LT(glm::length(square.at(c.distance) - c.at), 1e-3f) << c.distance;
    EXPECT_LT(glm::length(square.direction(c.distance) - c.direction), 1e-3f) << c.distance;
  }
  EXPECT_LT(glm::length(square.at(-50) - glm::vec3(50, 0, 0)), 1e-3f);  // wrapped backwards

  // The nearest route point; searching forwards never goes back.
  EXPECT_NEAR(square.project({3, 0, 40}), 40.0f, 1e-3f);
  EXPECT_NEAR(square.project({97, 0, 30}), 270.0f, 1e-3f);
  EXPECT_NEAR(square.project({3, 0, 40}, 50.0f, 30.0f), 50.0f, 1e-3f);
  EXPECT_NEAR(square.project({1, 0, 5}, 390.0f, 30.0f), 5.0f, 1e-3f);  // across the end of the loop
  EXPECT_NEAR(square.ahead_of(390.0f, 10.0f), 20.0f, 1e-3f);

  const Route open({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, false);
  EXPECT_FLOAT_EQ(open.length(), 20.0f);
  ASSERT_EQ(open.corners().size(), 1u);
  EXPECT_LT(glm::length(open.at(25) - glm::vec3(10, 0, 10)), 1e-3f);  // held at its end
  EXPECT_TRUE(Route({{1, 0, 1}}, true).empty());
}

TEST(RouteTest, TheCitysLoopsAreRoutesInTheirLanes) {
  const platform::CityPlan plan = platform::plan_city(std::string(SHEIKH_CONTENT_DIR) + "/city/dubai.json");
  const Route ring = platform::city_loop_route(plan, "ring", false, 1);
  ASSERT_FALSE(ring.empty());
  // Anticlockwise in the kerb lane outside the centre line: 5.25 m out on every side.
  EXPECT_NEAR(ring.length(), 4 * (600.0f + 2 * 5.25f), 0.1f);
  EXPECT_EQ(ring.corners().size(), 4u);
  EXPECT_LT(glm::length(ring.at(0) - glm::vec3(-305.25f, 0, 305.25f)), 1e-3f);
  EXPECT_LT(glm::length(ring.direction(10) - glm::vec3(0, 0, -1)), 1e-3f);  // south down Ring Road West
  EXPECT_TRUE(platform::city_loop_route(plan, "nowhere", false, 1).empty());
}

class RouteDriverTest : public ::testing::Test {
 protected:
  // A coupe at the start of a 120 m square of way points, its driver shown.
  void open(const std::string& driver) {
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Ground", "position": [0, -1, 0], "components": [ { "type": "BoxCollider", "size": [1000, 2, 1000] } ] },
      { "prefab": "drive_coupe", "name": "Car", "position": [0, 0, 0], "children": [
        { "name": "AI", "components": [ )" + driver + R"( ] } ] } ] })");
  }
  platform::CarController& car() { return h.component<platform::CarController>("/Car"); }
  platform::RouteDriver& driver() { return h.component<platform::RouteDriver>("/Car/AI"); }
  // Distance from the car to the nearest point of the route.
  float off_route() {
    const glm::vec3 p = h.object("/Car").position();
    const glm::vec3 on = driver().route().at(driver().route().project(p));
    return glm::length(glm::vec2(p.x - on.x, p.z - on.z));
  }
  Harness h;
};

constexpr const char* kSquare = R"({ "type": "RouteDriver", "speed": 14, "cornerSpeed": 6,
  "points": [[0, 0, 0], [0, 0, 120], [120, 0, 120], [120, 0, 0]] })";

TEST_F(RouteDriverTest, ItDrivesTheLoopInItsLaneAndSlowsForTheCorners) {
  open(kSquare);
  float worst = 0.0f, worst_straight = 0.0f, corner_speed = 100.0f, straight_speed = 0.0f;
  const float first_corner = 120.0f;
  bool passed_corner = false;
  for (int i = 0; i < 60 * 45; ++i) {  // once round and more
    h.frames(1);
    if (h.engine().scene_time() < 3.0) continue;  // under way
    worst = std::max(worst, off_route());
    const float d = driver().distance;
    const float from_corner = std::abs(std::remainder(d, 120.0f));
    if (from_corner > 20.0f) worst_straight = std::max(worst_straight, off_route());
    const float v = car().forward_speed();
    if (std::abs(d - first_corner) < 3.0f) corner_speed = std::min(corner_speed, v), passed_corner = true;
    if (passed_corner && d > 170.0f && d < 200.0f) straight_speed = std::max(straight_speed, v);
  }
  EXPECT_TRUE(passed_corner);
  EXPECT_LT(worst_straight, 0.6f);
  EXPECT_LT(worst, 2.0f);  // cutting a corner by half a lane at most
  EXPECT_LT(corner_speed, 8.0f);
  EXPECT_GT(straight_speed, 12.5f);
  EXPECT_LT(straight_speed, 15.0f);
  EXPECT_GT(h.object("/Car").up().y, 0.99f);
  EXPECT_TRUE(car().engineRunning);  // the driver started it
}

TEST_F(RouteDriverTest, HiddenItsCarStandsAndShownAgainItDrivesOn) {
  open(kSquare);
  h.run(5.0);
  ASSERT_GT(car().forward_speed(), 10.0f);
  h.object("/Car/AI").set_active(false);
  ASSERT_TRUE(h.run_until([&] { return std::abs(car().forward_speed()) < 0.1f; }, 4.0));
  const glm::vec3 stood = h.object("/Car").position();
  h.run(3.0);
  EXPECT_LT(glm::length(h.object("/Car").position() - stood), 0.1f);
  h.object("/Car/AI").set_active(true);
  h.run(3.0);
  EXPECT_GT(car().forward_speed(), 8.0f);
  EXPECT_LT(off_route(), 1.5f);
}

TEST_F(RouteDriverTest, OnAnOpenRouteTheCarStopsAtTheEnd) {
  open(R"({ "type": "RouteDriver", "speed": 12, "closed": false, "points": [[0, 0, 0], [0, 0, 60], [40, 0, 60]] })");
  h.run(25.0);
  const glm::vec3 p = h.object("/Car").position();
  EXPECT_LT(glm::length(glm::vec2(p.x - 40, p.z - 60)), 5.0f);
  EXPECT_LT(std::abs(car().forward_speed()), 0.2f);
  EXPECT_GE(car().forward_speed(), -0.2f);  // it does not back away
}

}  // namespace
}  // namespace test
