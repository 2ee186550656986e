// The runner of scripted extras: a steady pace along his way points, facing
// the way he runs; standing while his mover is hidden and running on from
// where he stands when it is shown; stopping at the end of an open route and
// going round a closed one.
#include "combat/runner.h"
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

class RunnerTest : public testing::Test {
 protected:
  // A man at the origin whose mover runs him 2 m/s along three points.
  void open(bool closed) {
    h.load_json(std::string(R"({ "format": 1, "objects": [
      { "name": "Man", "position": [0, 0, 0], "children": [
        { "name": "Mover", "components": [ { "type": "WayPointRunner", "speed": 2, "closed": )") +
                (closed ? "true" : "false") + R"(,
          "points": [ [0, 0, 0], [10, 0, 0], [10, 0, 6] ] } ] } ] } ] })");
    h.frames(1);
  }
  engine::Object& man() { return h.object("/Man"); }
  engine::Object& mover() { return h.object("/Man/Mover"); }
  combat::WayPointRunner& runner() { return h.component<combat::WayPointRunner>("/Man/Mover"); }
  Harness h;
};

TEST_F(RunnerTest, RunsAtHisPaceFacingTheWayAndStandsWhileHisMoverIsHidden) {
  open(false);
  h.run(2);
  EXPECT_NEAR(man().position().x, 4.0f, 0.1f);
  EXPECT_NEAR(man().position().z, 0.0f, 1e-4f);
  EXPECT_GT(glm::dot(man().forward(), glm::vec3(1, 0, 0)), 0.999f);

  mover().set_active(false);
  const glm::vec3 stood = man().position();
  h.run(2);
  EXPECT_EQ(man().position(), stood);

  // Moved while he stood (a push, a script): he runs on from the route's
  // point nearest to him, not from where he was.
  man().set_position({8, 0, 1});
  mover().set_active(true);
  h.run(0.5);
  EXPECT_NEAR(man().position().x, 9.0f, 0.1f);
  EXPECT_NEAR(man().position().z, 0.0f, 1e-3f);

  // Round the corner and on to the end, where he stops.
  h.run(2);
  EXPECT_GT(glm::dot(man().forward(), glm::vec3(0, 0, 1)), 0.999f);
  EXPECT_NEAR(man().position().z, 3.0f, 0.1f);
  h.run(5);
  EXPECT_NEAR(glm::distance(man().position(), glm::vec3(10, 0, 6)), 0.0f, 1e-3f);
  EXPECT_NEAR(runner().distance, 16.0f, 1e-3f);
}

TEST_F(RunnerTest, AClosedRouteGoesRoundAndRound) {
  open(true);
  // 27.7 m round (10 + 6 + the 11.7 m back); 20 s at 2 m/s is a lap and 12.3 m more.
  h.run(20);
  const float lap = 10.0f + 6.0f + glm::length(glm::vec2(10, 6));
  EXPECT_NEAR(runner().distance, 40.0f - lap, 0.1f);
  EXPECT_NEAR(man().position().z, 2.3f, 0.1f);
  EXPECT_NEAR(man().position().x, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace test
