// The generated city of the mission scene: its landmarks where the content
// note says, each on open ground; the two traffic loops on clear street; the
// ramps up the tower and the parking building climbable; and layouts that
// cannot be built refused with the file and line named.
#include "engine/physics/physics.h"
#include "platform/city.h"
#include "tests/support/harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace test {
namespace {

using ::testing::HasSubstr;

const std::string kCityScene = R"({ "format": 1, "objects": [ { "include": "scene1/city.json" } ] })";

// The places the missions send the player, as the missions word them.
const std::vector<std::string> kMissionPlaces = {
    "Eastern park at the Dubai mall", "12 St.louis", "Central Park", "24 lane street West",
    "22 Industrial Area Downtown", "Dubai royal residence", "Green hotel Downtown", "west town park",
    "west central park", "back side of the Dubai mall", "century tower", "Central Parking lot",
    "Dubai beach airport"};

struct NoteRow {
  std::string name;  // "Landmark" or "Landmark/Point"
  glm::vec3 position;
};

// Every table row of the note whose second cell is "x, y, z".
std::vector<NoteRow> note_rows() {
  std::ifstream in(std::string(SHEIKH_CONTENT_DIR) + "/city/landmarks.md");
  std::vector<NoteRow> rows;
  const std::regex row(R"(^\|\s*([^|]+?)\s*\|\s*(-?[0-9.]+),\s*(-?[0-9.]+),\s*(-?[0-9.]+)\s*\|)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row))
      rows.push_back({m[1], {std::stof(m[2]), std::stof(m[3]), std::stof(m[4])}});
  }
  return rows;
}

class CityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.load_json(kCityScene);
    h.frames(1);
    city = h.object("/City").get<platform::CityLayout>();
    ASSERT_NE(city, nullptr);
    ASSERT_NE(city->plan(), nullptr) << h.cmd("log");
    world = h.scene().system<engine::PhysicsWorld>();
    ASSERT_NE(world, nullptr);
  }

  // What a ray straight down from `height` above the point meets first.
  std::optional<engine::RayHit> down(glm::vec3 at, float from_above = 150.0f, float reach = 400.0f) const {
    return world->ray_cast(at + glm::vec3(0, from_above, 0), {0, -1, 0}, reach);
  }
  static bool is_ground(const std::optional<engine::RayHit>& hit) {
    return hit && hit->object->name() == "Ground" && std::abs(hit->point.y) < 0.01f;
  }
  static std::string what(const std::optional<engine::RayHit>& hit) {
    return hit ? hit->object->path() + " at y " + std::to_string(hit->point.y) : std::string("nothing");
  }

  Harness h;
  const platform::CityLayout* city = nullptr;
  engine::PhysicsWorld* world = nullptr;
};

TEST_F(CityTest, EveryPlaceTheMissionsNameStandsWhereTheNoteSays) {
  const auto rows = note_rows();
  std::set<std::string> in_note;
  for (const NoteRow& r : rows) {
    in_note.insert(r.name);
    const std::string path = "/City/Landmarks/" + r.name;
    ASSERT_TRUE(h.exists(path)) << r.name << " is in the note but not in the city";
    const glm::vec3 p = h.object(path).position();
    EXPECT_NEAR(glm::distance(p, r.position), 0.0f, 0.01f)
        << r.name << ": the note says " << r.position.x << ", " << r.position.y << ", " << r.position.z << "; the city has "
        << p.x << ", " << p.y << ", " << p.z;
  }
  for (const std::string& place : kMissionPlaces) {
    EXPECT_TRUE(h.exists("/City/Landmarks/" + place)) << place;
    EXPECT_TRUE(in_note.count(place)) << place << " is missing from the note";
  }
  for (const auto& child : h.object("/City/Landmarks").children())
    EXPECT_TRUE(in_note.count(child->name())) << child->name() << " is built but not in the note";
  // The tower's roof and the parking floors, which missions 18 and 19 use.
  for (const char* point : {"century tower/Roof top", "Central Parking lot/Floor 1", "Central Parking lot/Floor 2",
                            "Central Parking lot/Roof"})
    EXPECT_TRUE(in_note.count(point)) << point;
}

TEST_F(CityTest, EveryLandmarkStandsOnOpenGroundWithRoomRoundIt) {
  for (const platform::CityLandmark& l : city->plan()->landmarks) {
    EXPECT_TRUE(is_ground(down(l.position))) << l.name << ": a ray down meets " << what(down(l.position));
    // Room for a car and a cut-scene round it: nothing solid within 6 m.
    for (int i = 0; i < 12; ++i) {
      const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
      for (float r : {3.0f, 6.0f}) {
        const glm::vec3 p = l.position + glm::vec3(std::cos(a) * r, 0, std::sin(a) * r);
        EXPECT_TRUE(is_ground(down(p))) << l.name << ", " << r << " m away: " << what(down(p));
      }
    }
  }
}

TEST_F(CityTest, BothTrafficLoopsRunOnClearStreetInEveryLane) {
  const platform::CityPlan& plan = *city->plan();
  struct Want {
    const char* loop;
    int cars;
  };
  for (const Want want : {Want{"ring", 15}, Want{"inner", 10}}) {
    const platform::CityLoop* loop = plan.loop(want.loop);
    ASSERT_NE(loop, nullptr) << want.loop;
    for (bool clockwise : {true, false}) {
      for (int lane : {0, 1}) {
        const auto corners = platform::loop_lane(plan, *loop, clockwise, lane);
        ASSERT_EQ(corners.size(), 5u);
        EXPECT_EQ(corners.front(), corners.back()) << "a loop closes on itself";
        float length = 0;
        for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
          const float leg = glm::distance(corners[i], corners[i + 1]);
          length += leg;
          for (float u = 0; u <= leg; u += 2.0f) {
            const glm::vec3 p = glm::mix(corners[i], corners[i + 1], u / leg);
            ASSERT_NE(plan.street_at({p.x, p.z}), nullptr) << want.loop << " lane " << lane << " leaves the street at " << p.x << ", " << p.z;
            ASSERT_TRUE(is_ground(down(p, 30))) << want.loop << " lane " << lane << " at " << p.x << ", " << p.z << ": " << what(down(p, 30));
          }
        }
        EXPECT_GT(length / static_cast<float>(want.cars), 40.0f) << "room for the loop's cars with gaps between them";
      }
    }
  }
}

// A walkable way up: the surface under each step rises or falls by no more
// than a kerb, and there is headroom over it all the way.
TEST_F(CityTest, TheTowerRoofAndTheParkingFloorsCanBeClimbedOnFoot) {
  for (const char* name : {"Century Tower", "Central Parking"}) {
    const platform::CityStructure* s = city->plan()->structure(name);
    ASSERT_NE(s, nullptr) << name;
    ASSERT_GE(s->climb.size(), 3u);
    float last = 0;
    for (std::size_t i = 0; i + 1 < s->climb.size(); ++i) {
      const glm::vec3 a = s->climb[i], b = s->climb[i + 1];
      const float leg = glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
      for (float u = 0; u <= leg; u += 0.5f) {
        const glm::vec3 p = glm::mix(a, b, leg > 0 ? u / leg : 0.0f);
        const auto hit = world->ray_cast(p + glm::vec3(0, 2.5f, 0), {0, -1, 0}, 5.0f);
        ASSERT_TRUE(hit) << name << ": no floor at " << p.x << ", " << p.y << ", " << p.z;
        if (i > 0 || u > 0) {
          ASSERT_LT(std::abs(hit->point.y - last), 0.3f)
              << name << ": a step at " << p.x << ", " << p.z << " from y " << last << " to " << hit->point.y;
        }
        last = hit->point.y;
        const auto over = world->ray_cast(hit->point + glm::vec3(0, 0.05f, 0), {0, 1, 0}, 2.4f);
        ASSERT_FALSE(over) << name << ": no headroom at " << p.x << ", " << hit->point.y << ", " << p.z << " under " << what(over);
      }
    }
    EXPECT_NEAR(last, s->climb.back().y, 0.05f) << name << ": the way ends on top";
  }
  const glm::vec3 roof = h.object("/City/Landmarks/century tower/Roof top").position();
  EXPECT_NEAR(roof.y, 56.0f, 0.01f);
  EXPECT_NEAR(down(roof, 5, 10)->point.y, 56.0f, 0.01f) << "the roof top point is on the roof";
}

// ---- layouts that cannot be built -------------------------------------------

// A small layout that builds; each bad case changes one thing in it.
std::string small_layout(const std::string& blocks = R"("PD", "CS")", const std::string& extra = "",
                         const std::string& landmarks = R"({ "name": "Here", "at": [0, 0] })") {
  return R"({
  "format": 1,
  "land": [-200, -200, 200, 200],
  "x": [-100, 0, 100],
  "z": [-100, 0, 100],
  "loops": { "ring": [-100, -100, 100, 100] },
  "blocks": [)" + blocks + R"(],)" + extra + R"(
  "landmarks": [)" + landmarks + R"(]
})";
}

TEST(CityLayoutFileTest, ALayoutThatCannotBeBuiltNamesItsFileAndLine) {
  EXPECT_NO_THROW(platform::plan_city_text(small_layout(), "small.json"));
  struct Case {
    std::string text;
    int line;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"{ \"format\": 1,\n  \"land\": [0, 0, 10, 10],,\n}", 2, ""},
      {small_layout(R"("PD", "C")"), 7, "block row 2 has 1 letters, the grid has 2 columns"},
      {small_layout(R"("PD", "CZ")"), 7, "unknown block letter 'Z'"},
      {small_layout(R"("PD", "CS", "PP")"), 7, "the grid has 2 rows of blocks"},
      {small_layout(R"("PD", "CS")", R"( "loop": 3,)"), 7, "unknown key \"loop\""},
      {small_layout(R"("PD", "CS")", "", R"({ "name": "Here", "at": "Tower/Roof" })"), 8, "no structure named in \"Tower/Roof\""},
      {small_layout(R"("PD", "CS")", R"( "structures": [ { "kind": "tower", "name": "T", "at": [50, 50], "facing": "up" } ],)"), 7,
       "facing must be"},
      {small_layout(R"("PD", "CS")", R"( "structures": [ { "kind": "castle", "name": "T", "at": [50, 50], "facing": "south" } ],)"),
       7, "unknown structure kind \"castle\""},
      {small_layout(R"("PD", "CS")", R"( "structures": [ { "kind": "tower", "name": "T", "at": [0, 50], "facing": "south" } ],)"), 7,
       "stands on a street"},
      {small_layout(R"("PD", "CS")", R"( "structures": [ { "kind": "tower", "name": "T", "at": [50, 50], "facing": "south" } ],)",
                    R"({ "name": "Here", "at": "T/Balcony" })"),
       8, "structure \"T\" has no point \"Balcony\""},
  };
  for (const Case& c : cases) {
    try {
      platform::plan_city_text(c.text, "broken.json");
      ADD_FAILURE() << "built: " << c.text;
    } catch (const platform::LayoutError& e) {
      EXPECT_THAT(e.what(), HasSubstr("broken.json:" + std::to_string(c.line) + ":")) << c.text;
      EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
  }
  // A loop must follow streets of the grid.
  std::string off_grid = small_layout();
  off_grid.replace(off_grid.find("[-100, -100, 100, 100]"), 22, "[-100, -100, 100, 90]");
  EXPECT_THROW(
      {
        try {
          platform::plan_city_text(off_grid, "broken.json");
        } catch (const platform::LayoutError& e) {
          EXPECT_THAT(e.what(), HasSubstr("broken.json:6: loop \"ring\": z 90 is not a street of the grid"));
          throw;
        }
      },
      platform::LayoutError);
}

// The ground is drawn as flat rectangles lying a few centimetres over each
// other; those hidden under an opaque one above are cut away. Seen from
// above, every point of the ground still has a flat over it (nothing shows
// the sky through the ground), and no point well inside a rectangle that
// covers has another one under it. Only what is drawn changes: the ground
// still stops what falls the whole way across.
TEST(CityLayoutFileTest, TheGroundIsDrawnOnceWithoutHoles) {
  const platform::CityPlan plan = platform::plan_city_text(
      small_layout(R"("PD", "CS")", R"( "roads": [ { "name": "Lane", "from": [50, 7], "to": [50, 60], "dead_end": true } ],)"),
      "small.json");
  struct Flat {
    platform::GroundRect rect;
    float y;
    std::string piece;
  };
  std::vector<Flat> flats;
  const platform::Piece* ground = nullptr;
  for (const platform::Piece& p : plan.pieces) {
    if (p.name == "Ground") ground = &p;
    if (p.rotation != glm::vec3(0)) continue;
    for (const platform::PieceShape& s : p.shapes) {
      if (s.shape != "plane" || s.rotation != glm::vec3(0)) continue;
      const glm::vec3 c = p.position + s.center;
      flats.push_back({{c.x - s.size.x / 2, c.z - s.size.z / 2, c.x + s.size.x / 2, c.z + s.size.z / 2}, c.y, p.name});
    }
  }
  ASSERT_NE(ground, nullptr);
  ASSERT_EQ(ground->colliders.size(), 1u);
  EXPECT_EQ(ground->colliders[0].size, glm::vec3(441, 2, 480)) << "the ground's collider spans the land and the margin round it";
  // A grid over the ground, and both sides of every flat's edges, where a cut too far would show.
  std::vector<glm::vec2> points;
  for (float x = -259.5f; x < 400; x += 2)
    for (float z = -299.5f; z < 300; z += 2) points.push_back({x, z});
  for (const Flat& f : flats) {
    if (f.rect.width() > 1000) continue;  // the desert's outer edges lie beyond the ground
    for (float off : {-0.05f, 0.05f}) {
      for (float u = 0.5f; u < f.rect.width(); u += 1) points.push_back({f.rect.x0 + u, f.rect.z0 + off}), points.push_back({f.rect.x0 + u, f.rect.z1 + off});
      for (float u = 0.5f; u < f.rect.depth(); u += 1) points.push_back({f.rect.x0 + off, f.rect.z0 + u}), points.push_back({f.rect.x1 + off, f.rect.z0 + u});
    }
  }
  int holes = 0, stacked = 0;
  for (const glm::vec2& p : points) {
    if (p.x < -260 || p.x > 400 || p.y < -300 || p.y > 300) continue;
    const Flat* top = nullptr;
    for (const Flat& f : flats)
      if (f.rect.contains(p) && (!top || f.y > top->y)) top = &f;
    if (!top) {
      if (++holes < 5) ADD_FAILURE() << "nothing over the ground at " << p.x << ", " << p.y;
      continue;
    }
    // A flat big enough to cover hides what lies under it, a few metres in
    // from its edges (the most for the highest step, 10 cm).
    if (std::min(top->rect.width(), top->rect.depth()) < 1 || !top->rect.inset(7.5f).contains(p)) continue;
    for (const Flat& f : flats) {
      if (&f != top && f.rect.contains(p) && ++stacked < 5)
        ADD_FAILURE() << f.piece << " at y " << f.y << " is drawn under " << top->piece << " at y " << top->y << " at " << p.x
                      << ", " << p.y;
    }
  }
  EXPECT_EQ(holes, 0);
  EXPECT_EQ(stacked, 0);
}

TEST(CityLayoutFileTest, ABadLayoutInASceneBuildsNothingAndSaysWhichFile) {
  ContentDir content;
  content.write("build.json", R"({ "format": 1, "scenes": [] })");
  content.write("city/broken.json", small_layout(R"("PD", "C")"));
  Harness h(content.path());
  for (const char* layout : {"broken.json", "missing.json", "../outside.json"}) {
    h.load_json(std::string(R"({ "format": 1, "objects": [ { "name": "City", "components": [ { "type": "CityLayout", "layout": ")") +
                layout + R"(" } ] } ] })");
    h.frames(2);
    EXPECT_TRUE(h.log_contains(layout)) << layout << ": " << h.cmd("log");
    EXPECT_TRUE(h.object("/City").children().empty()) << layout << ": nothing of a bad city is built";
    EXPECT_EQ(h.object("/City").get<platform::CityLayout>()->plan(), nullptr);
  }
  EXPECT_TRUE(h.log_contains("broken.json:7: block row 2 has 1 letters"));
}

}  // namespace
}  // namespace test
