// Guidance through mission 2 on the real mission scene, which has no word of
// its own about it: the map's way to the goal of the blip shown last, along
// the streets, the distance, the objective line taken from what the dealer
// said, nothing of it during the cut-scene; and the result screen's pay.
#include "platform/city.h"
#include "platform/minimap.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace test {
namespace {

class GuidanceTest : public testing::Test {
 protected:
  void SetUp() override {
    h.set_store("TotalCash", 500);
    h.set_store("Levelnumber", 1);
    h.load("Scene1");
    h.frames(2);
  }
  const platform::Minimap& map() { return h.component<platform::Minimap>("/MapSystem"); }
  std::string objective() { return h.text("/HUD/Objective"); }
  std::string goal() {
    const platform::MinimapBlip* b = platform::current_goal(h.scene());
    return b ? b->object().path() : "";
  }
  // Puts the hero onto a goal and runs until `reacted`.
  void touch(const std::string& path, const std::function<bool()>& reacted) {
    h.object("/3rdPersonController").set_position(h.object(path).position() + glm::vec3(0, 0.2f, 0));
    ASSERT_TRUE(h.run_until(reacted, 3.0)) << path;
  }
  // The way runs along the streets from where it joins them to where it leaves them.
  void expect_way_along_streets() {
    const platform::CityPlan* plan = h.component<platform::CityLayout>("/City").plan();
    ASSERT_NE(plan, nullptr);
    const auto& points = map().route().points;
    ASSERT_GE(points.size(), 3u);
    for (std::size_t i = 2; i + 1 < points.size(); ++i)
      for (float t = 0; t <= 1.0f; t += 0.05f)
        EXPECT_NE(plan->street_at(points[i - 1] + (points[i] - points[i - 1]) * t), nullptr) << "stretch " << i;
  }

  Harness h;
};

TEST_F(GuidanceTest, MissionTwoIsGuidedFromItsBlipsAndWhatTheDealerSays) {
  // Free play at the start: the dealer's blip is the goal, 25 m up the avenue.
  EXPECT_EQ(goal(), "/Missions/Mission2/Meeting/Blip");
  EXPECT_NEAR(map().goal_distance(), 25.0f, 0.5f);
  EXPECT_EQ(objective(), "Follow the route on the map") << "nothing said yet";
  EXPECT_FALSE(map().edge_arrow().has_value());

  // The meeting: no guidance while the cut-scene runs.
  touch("/Missions/Mission2/Meeting/MeetingPoint", [&] { return !h.active("/MapSystem"); });
  h.run(20);
  EXPECT_EQ(objective(), "");
  h.run(12.5);  // free play again

  // The package at 12 St.louis, 640 m away by the streets: off the map, so an arrow on its edge.
  ASSERT_TRUE(h.active("/MapSystem"));
  EXPECT_EQ(goal(), "/Missions/Mission2/parcel/selfblip");
  EXPECT_EQ(objective(), "Get that package and deliver it to Mr.Jones at Central Park") << "the dealer's last order";
  EXPECT_NEAR(map().goal_distance(), 640.0f, 1.0f);
  ASSERT_TRUE(map().edge_arrow().has_value());
  EXPECT_LT(map().edge_arrow()->direction.x, 0.0f) << "west";
  EXPECT_LT(map().edge_arrow()->direction.y, 0.0f) << "north, up the map";
  expect_way_along_streets();

  // Walking towards it, the way follows him.
  h.object("/3rdPersonController").set_position({0, 0.1f, 150});
  h.frames(2);
  EXPECT_NEAR(map().goal_distance(), 515.0f, 1.0f);

  // The package taken: the drop point in Central Park is the goal; the order stands.
  touch("/Missions/Mission2/parcel", [&] { return h.text("/HUD/Subtitle") == "Sheikh : Got the package"; });
  h.frames(2);
  EXPECT_EQ(goal(), "/Missions/Mission2/Blip3");
  EXPECT_EQ(objective(), "Get that package and deliver it to Mr.Jones at Central Park");
  expect_way_along_streets();
  EXPECT_EQ(map().route().points.back(), glm::vec2(50, 52));

  // Delivered: the result screen shows what the mission paid.
  touch("/Missions/Mission2/Park/DropPoint", [&] { return !h.active("/3rdPersonController"); });
  ASSERT_TRUE(h.run_until([&] { return h.scene().name() == "GameComplete"; }, 30));
  h.frames(1);
  EXPECT_EQ(h.store("TotalCash"), 2500);
  EXPECT_TRUE(h.active("/Canvas/Reward"));
  EXPECT_EQ(h.text("/Canvas/Reward/Amount"), "+2000");
}

}  // namespace
}  // namespace test
