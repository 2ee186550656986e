// The objective line's reading of subtitles: which lines give an order, and
// how an order reads as an objective; and the line itself in a small scene.
#include "platform/objective.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace test {
namespace {

TEST(ObjectiveTextTest, OrdersAreToldFromTalkAndReadCleanly) {
  struct Case {
    const char* line;
    bool order;
    const char* objective;  // for an order
  };
  const Case cases[] = {
      {"Dealer : Get that package and deliver it to Mr.Jones at Central Park", true,
       "Get that package and deliver it to Mr.Jones at Central Park"},
      {"deliver the gun to Lord Mendez at dubai royal residence", true,
       "Deliver the gun to Lord Mendez at dubai royal residence"},
      {"Go to 22 Industrial Area, Downtown....... A weapon dealer is waiting for you there......", true,
       "Go to 22 Industrial Area, Downtown..."},
      {"Dealer : Where are you Sheikh??? Come and meet me at Eastern park, Dubai mall..... Hurry up boy its urgent",
       true, "Come and meet me at Eastern park, Dubai mall..."},
      {"There is a car Parked at Green hotel, Downtown.... Go and steel the car...", true,
       "Go and steel the car..."},
      {"He's getting away kill him", true, "He's getting away kill him"},
      {"Dealer : Sure you can handle this??", false, ""},
      {"Dealer : Alright then! Good luck", false, ""},
      {"Dealer : Alright then !!! Listen Carefully", false, ""},
      {"Sheikh : Got the package", false, ""},
      {"Sheikh : Go and get it", false, ""},  // the hero's own words are no orders
      {"Dealer : Looks like someone is going to hell", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(platform::is_instruction(c.line), c.order);
    if (c.order) {
      EXPECT_EQ(platform::objective_text(c.line), c.objective);
    }
  }
  // Never longer than asked, cut at a word.
  const std::string long_one = platform::objective_text(
      "Come and pick me up at 22 Industrial Area, Downtown Mr Jones Will be waiting for me there tonight", 40);
  EXPECT_LE(long_one.size(), 40u);
  EXPECT_EQ(long_one, "Come and pick me up at 22 Industrial...");
}

// A subtitle, a map and a goal: the line follows what is said while the map
// is away, and shows only in free play.
TEST(ObjectiveLineTest, TheBriefingIsTheObjectiveWhenItGaveNoOrderInSoManyWords) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Hero", "tag": "Player" },
    { "name": "MapSystem", "active": false, "components": [ { "type": "Minimap" } ] },
    { "name": "Goal", "position": [0, 0, 300], "components": [ { "type": "MinimapBlip" } ] },
    { "name": "HUD", "rect": { "anchor": "stretch", "pos": [0, 0], "size": [0, 0] }, "children": [
      { "name": "Subtitle", "rect": { "anchor": "bottom", "pos": [0, -20], "size": [1000, 80] },
        "components": [ { "type": "Text" } ] },
      { "name": "Objective", "rect": { "anchor": "top", "pos": [0, 70], "size": [780, 34] },
        "components": [ { "type": "Image", "color": [0, 0, 0, 0] }, { "type": "Text", "size": 20 },
          { "type": "ObjectiveLine", "subtitle": "/HUD/Subtitle:Text" } ] }
    ] }
  ] })");
  auto say = [&](const std::string& line) {
    h.component<engine::Text>("/HUD/Subtitle").text = line;
    h.frames(2);
  };
  auto objective = [&] { return h.text("/HUD/Objective"); };
  h.frames(1);
  say("Informer : Alen is having a meeting with local buisness men at century tower roof top.......");
  EXPECT_EQ(objective(), "") << "not in free play";
  say("");
  h.object("/MapSystem").set_active(true);
  h.frames(1);
  EXPECT_EQ(objective(), "Alen is having a meeting with local buisness men at century...");
  EXPECT_GT(h.component<engine::Image>("/HUD/Objective").color.a, 0.0f) << "on its plate";
  EXPECT_LT(h.object("/HUD/Objective").rect()->size.x, 780.0f + 0.01f);

  // An order in free play is the objective at once; talk is not.
  say("Lord Mendez : Now go and take the lift to the roof");
  EXPECT_EQ(objective(), "Now go and take the lift to the roof");
  say("Lord Mendez : Hurry up");
  EXPECT_EQ(objective(), "Now go and take the lift to the roof");
  // A subtitle switched off is not heard.
  h.component<engine::Text>("/HUD/Subtitle").set_enabled(false);
  say("Lord Mendez : Drop everything and run");
  EXPECT_EQ(objective(), "Now go and take the lift to the roof");

  h.object("/MapSystem").set_active(false);
  h.frames(1);
  EXPECT_EQ(objective(), "");
  EXPECT_EQ(h.component<engine::Image>("/HUD/Objective").color.a, 0.0f);
}

}  // namespace
}  // namespace test
