// Blade spinners: each turns its blade about its centre object at its own
// rate, about the world's up or left.
#include "tests/support/harness.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

namespace test {
namespace {

struct Spinner {
  const char* type;
  glm::vec3 axis;
  float rate;  // degrees per second
};

TEST(BladeSpinnersTest, EachTurnsAboutItsCentreAtItsRate) {
  const Spinner spinners[] = {
      {"HeliBlades", {0, 1, 0}, 500}, {"Blades", {0, 1, 0}, 100}, {"Blades1", {0, 1, 0}, 10}, {"planeblades", {-1, 0, 0}, 5000}};
  for (const Spinner& s : spinners) {
    SCOPED_TRACE(s.type);
    Harness h;
    // The blade starts 2 m from its hub on a diagonal, so any axis moves it.
    h.load_json(std::string(R"({ "format": 1, "objects": [
      { "name": "Hub", "position": [10, 5, -3] },
      { "name": "Blade", "position": [11, 6, -2], "components": [ { "type": ")") + s.type +
                R"(", "centerpoint": "/Hub" } ] } ] })");
    h.frames(30);
    const float angle = s.rate * 30.0f / 60.0f;
    const glm::quat turn = glm::angleAxis(glm::radians(angle), s.axis);
    const glm::vec3 hub{10, 5, -3};
    const glm::vec3 want = hub + turn * glm::vec3(1, 1, 1);
    const glm::vec3 got = h.object("/Blade").position();
    EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-3f) << got.x << " " << got.y << " " << got.z;
    EXPECT_NEAR(std::abs(glm::dot(h.object("/Blade").rotation(), turn)), 1.0f, 1e-5f);
  }
}

TEST(BladeSpinnersTest, AFrozenTimeScaleHoldsThemAndAMissingCentreStopsOnlyTheSpinner) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Hub" },
    { "name": "Blade", "position": [1, 0, 0], "components": [ { "type": "HeliBlades", "centerpoint": "/Hub" } ] },
    { "name": "Loose", "position": [1, 0, 0], "components": [ { "type": "Blades" } ] } ] })");
  h.cmd("timescale 0");
  h.frames(10);
  EXPECT_EQ(h.object("/Blade").position(), glm::vec3(1, 0, 0));
  h.cmd("timescale 1");
  h.frames(10);
  EXPECT_NE(h.object("/Blade").position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(h.object("/Loose").position(), glm::vec3(1, 0, 0));
  EXPECT_TRUE(h.log_contains("MissingReference in Blades.update"));
}

}  // namespace
}  // namespace test
