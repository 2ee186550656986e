// Traffic on the real mission scene: the halt rule and every row's drive-on
// delay (the cars of each loop lined up nose to tail on the airport's apron,
// then parted), a car pushed from behind driving on, a renewed contact within
// the delay, the player halting only "Traffic 1"; taking a traffic car. The
// variants the scene does not use (TrafficColissions2, TrafficToTraffic) on
// a scene of their own.
#include "engine/physics/physics.h"
#include "platform/car_controller.h"
#include "platform/route_driver.h"
#include "tests/support/harness.h"
#include "vehicles/enter_exit.h"
#include "vehicles/traffic.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test {
namespace {

struct Row {
  const char* own;
  const char* ahead;
  double delay;
};

// TrafficColissions' rows as the scene's two loops have them, head first.
const std::vector<Row> kRing = {
    {"traffic2", "traffic", 1.0},    {"traffic3", "traffic2", 1.5},   {"traffic4", "traffic3", 2.0},
    {"traffic5", "traffic4", 2.5},   {"traffic6", "traffic5", 3.0},   {"traffic7", "traffic6", 3.5},
    {"traffic8", "traffic7", 3.6},   {"traffic9", "traffic8", 3.7},   {"traffic10", "traffic9", 3.8},
    {"traffic11", "traffic10", 3.9}, {"traffic12", "traffic11", 3.5}, {"traffic13", "traffic12", 3.5},
    {"traffic14", "traffic13", 3.6}, {"traffic15", "traffic14", 3.5},
};
const std::vector<Row> kInner = {
    {"traf2", "traf1", 1.0}, {"traf3", "traf2", 1.2}, {"traf4", "traf3", 2.0}, {"traf5", "traf4", 2.5},
    {"traf6", "traf5", 3.0}, {"traf7", "traf6", 3.5}, {"traf8", "traf7", 4.0}, {"traf9", "traf8", 4.5},
    {"traf10", "traf9", 4.0},
};

class TrafficTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.set_store("Levelnumber", 0);
    h.load("Scene1");
    h.frames(2);
    h.scene().for_each([&](engine::Object& o) {
      if (o.get<TrafficColissions>()) by_tag[o.tag()] = &o;
    });
  }
  engine::Object& car(const std::string& tag) { return *by_tag.at(tag); }
  bool halted(const std::string& tag) { return !car(tag).child("AI")->active_self(); }
  bool spinning(const std::string& tag) { return car(tag).get<Traffic>()->enabled(); }
  float length(const std::string& tag) { return car(tag).get<engine::BoxCollider>()->size.z; }
  // Stands the car at x facing east (+x) on the apron south of the airport's
  // terminal, still, and its route driver looking for it afresh.
  void park(const std::string& tag, float x, float z) {
    engine::Object& c = car(tag);
    c.set_position({x, 0.0f, z});
    c.set_rotation(engine::quat_from_euler({0, 90, 0}));
    auto& body = *c.get<engine::Rigidbody>();
    body.velocity = body.angularVelocity = glm::vec3(0.0f);
  }
  // The cars of a loop nose to tail, each touching the one ahead: returns
  // the head's x for each.
  std::map<std::string, float> line_up(const std::vector<Row>& rows, float head_x, float z) {
    std::map<std::string, float> at;
    float x = head_x;
    at[rows.front().ahead] = x;
    park(rows.front().ahead, x, z);
    std::string ahead = rows.front().ahead;
    for (const Row& r : rows) {
      x -= (length(ahead) + length(r.own)) / 2.0f - 0.004f;  // their boxes meet
      at[r.own] = x;
      park(r.own, x, z);
      ahead = r.own;
    }
    return at;
  }

  Harness h;
  std::map<std::string, engine::Object*> by_tag;
};

TEST_F(TrafficTest, EachCarHaltsTouchingTheCarAheadAndDrivesOnAfterItsRowsDelay) {
  for (const std::vector<Row>* rows : {&kRing, &kInner}) {
    SCOPED_TRACE(rows->front().ahead);
    SetUp();
    const float z = -420.0f;
    line_up(*rows, 270.0f, z);
    h.frames(2);  // a physics step with the contacts
    EXPECT_FALSE(halted(rows->front().ahead)) << "pushed from behind, the head drives on";
    EXPECT_TRUE(spinning(rows->front().ahead));
    for (const Row& r : *rows) {
      EXPECT_TRUE(halted(r.own)) << r.own << " touches " << r.ahead;
      EXPECT_FALSE(spinning(r.own)) << r.own;
    }
    // The head out of the way; every other car stood off from the one ahead.
    car(rows->front().ahead).child("AI")->set_active(false);
    car(rows->front().ahead).set_position({300, 0, -460});
    for (const Row& r : *rows) {
      engine::Object& c = car(r.own);
      c.set_position(c.position() - glm::vec3(12.0f * static_cast<float>(&r - rows->data() + 1), 0, 0));
    }
    const double parted = h.engine().scene_time();
    std::map<std::string, double> on;  // when each drove on
    while (h.engine().scene_time() < parted + 5.0) {
      h.frames(1);
      for (const Row& r : *rows)
        if (!on.count(r.own) && !halted(r.own)) {
          on[r.own] = h.engine().scene_time() - parted;
          EXPECT_TRUE(spinning(r.own)) << r.own;
        }
    }
    for (const Row& r : *rows) {
      ASSERT_TRUE(on.count(r.own)) << r.own << " never drove on";
      EXPECT_NEAR(on[r.own], r.delay, 0.05) << r.own;
    }
  }
}

TEST_F(TrafficTest, TheLoopsCloseOnTheirLastCarsAndOnlyTheirOwnPredecessorHaltsACar) {
  struct Pair {
    const char* own;
    const char* touching;
    bool halts;
  };
  for (const Pair p : {Pair{"traffic", "traffic15", true}, Pair{"traf1", "traf10", true},
                       Pair{"traffic", "traffic10", false},  // that is the one-loop table's rule
                       Pair{"traffic3", "traffic", false}, Pair{"traf2", "traffic", false},
                       Pair{"traffic2", "traf1", false}}) {
    SetUp();
    park(p.touching, 200.0f, -440.0f);
    park(p.own, 200.0f - (length(p.touching) + length(p.own)) / 2.0f + 0.004f, -440.0f);
    h.frames(2);
    EXPECT_EQ(halted(p.own), p.halts) << p.own << " touching " << p.touching;
    EXPECT_FALSE(halted(p.touching)) << p.touching;
  }
}

TEST_F(TrafficTest, TouchingAgainWithinTheDelayTheCarHaltsAgainOnceItDrivesOn) {
  park("traffic", 200.0f, -440.0f);
  car("traffic").child("AI")->set_active(false);  // the car ahead stands
  const float behind = 200.0f - (length("traffic") + length("traffic2")) / 2.0f + 0.004f;
  park("traffic2", behind, -440.0f);
  h.frames(2);
  ASSERT_TRUE(halted("traffic2"));
  park("traffic2", behind - 5.0f, -440.0f);  // parted: the drive-on comes in 1 s
  h.run(0.5);
  park("traffic2", behind, -440.0f);  // touching again before it
  h.run(0.3);
  EXPECT_TRUE(halted("traffic2"));
  h.run(0.3);  // the delayed drive-on has run, and the next step halted it again
  EXPECT_TRUE(halted("traffic2"));
  EXPECT_FALSE(spinning("traffic2"));
}

TEST_F(TrafficTest, ThePlayerHaltsTrafficOneAndNoOtherCar) {
  struct Case {
    const char* tag;
    bool halts;
  };
  for (const Case c : {Case{"traffic", true}, Case{"traffic2", false}, Case{"traf1", false}}) {
    SetUp();
    engine::Object& target = car(c.tag);
    ASSERT_EQ(target.name() == "Traffic 1", c.halts);
    park(c.tag, 200.0f, -440.0f);
    engine::Object& he = h.object("/3rdPersonController");
    he.set_position({200.0f + length(c.tag) / 2.0f + 0.25f, 0.02f, -440.0f});
    h.frames(3);
    EXPECT_EQ(halted(c.tag), c.halts) << c.tag;
    if (!c.halts) continue;
    he.set_position({200.0f, 0.02f, -430.0f});  // he steps away: it drives on 1 s later
    h.run(0.9);
    EXPECT_TRUE(halted(c.tag));
    h.run(0.2);
    EXPECT_FALSE(halted(c.tag));
  }
  // His own car, tagged Player too, halts Traffic 1 as well.
  SetUp();
  park("traffic", 200.0f, -440.0f);
  engine::Object& own = h.object("/PlayerCar/Car1");
  own.set_position({200.0f + (length("traffic") + 4.4f) / 2.0f - 0.004f, 0.0f, -440.0f});
  own.set_rotation(engine::quat_from_euler({0, 90, 0}));
  h.frames(2);
  EXPECT_TRUE(halted("traffic"));
}

TEST_F(TrafficTest, ATakenTrafficCarLeavesTheTrafficIsDrivenAndIsGone1Point5SAfterHeLeaves) {
  engine::Object& taken = car("traffic5");
  park("traffic5", 150.0f, -296.0f);  // on Ring Road South, in the lanes the traffic does not use
  taken.child("AI")->set_active(false);
  h.frames(2);
  engine::Object& hero = h.object("/3rdPersonController");
  hero.set_position({150.0f - length("traffic5") / 2.0f - 2.0f, 0.05f, -296.0f});
  hero.set_rotation(engine::quat_from_euler({0, 90, 0}));
  h.frames(2);
  // "Act" as the hero's look-ahead sends it: the traffic parts stop at once ...
  auto& side = *taken.get<EnterExitCar>();
  h.engine().send_message(taken, "Act", engine::Arg::of(hero));
  ASSERT_TRUE(side.isPlayerIn);
  EXPECT_TRUE(taken.child("AI")->destroyed());
  EXPECT_TRUE(taken.get<Traffic>()->removed());
  EXPECT_FALSE(taken.get<Traffic>()->enabled());
  EXPECT_TRUE(taken.get<TrafficColissions>()->removed());
  EXPECT_FALSE(taken.get<TrafficColissions>()->enabled());
  EXPECT_FLOAT_EQ(taken.get<engine::Rigidbody>()->mass, 2000.0f);
  EXPECT_TRUE(taken.get<platform::CarController>()->enabled());
  for (const char* part : {"HoodCam", "WheelColliders", "WheelCam"}) EXPECT_TRUE(taken.child(part)->active()) << part;
  EXPECT_EQ(taken.get<engine::Rigidbody>()->freezeRotation, glm::vec3(1, 0, 1));
  // ... and are gone at the end of the frame.
  h.frames(1);
  EXPECT_EQ(taken.get<Traffic>(), nullptr);
  EXPECT_EQ(taken.get<TrafficColissions>(), nullptr);
  EXPECT_EQ(taken.child("AI"), nullptr);
  h.run(0.1);
  EXPECT_EQ(taken.get<engine::Rigidbody>()->freezeRotation, glm::vec3(0.0f));  // free on every axis

  // He drives it.
  const glm::vec3 from = taken.position();
  h.cmd("key down w");
  h.run(2.0);
  h.cmd("key up w");
  EXPECT_GT(glm::length(taken.position() - from), 8.0f);
  EXPECT_TRUE(h.active("/CarCamera"));
  // The map follows the car he drives (not his own car, parked on Downtown Avenue).
  bool ring_road_named = false;
  for (const engine::GuiItem& item : h.engine().gui().items()) ring_road_named |= item.text == "Ring Road South";
  EXPECT_TRUE(ring_road_named);

  // Out by the key: the car goes 1.5 s later.
  h.run(1.0);
  h.cmd("key tap f");
  h.frames(1);
  EXPECT_FALSE(side.isPlayerIn);
  EXPECT_TRUE(h.active("/3rdPersonController"));
  h.run(1.4);
  EXPECT_TRUE(h.exists("/CityTraffic/Ring/Traffic 5"));
  h.run(0.2);
  EXPECT_FALSE(h.exists("/CityTraffic/Ring/Traffic 5"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
}

TEST_F(TrafficTest, ATrafficCarIsTakenByTheEnterButtonAndByTheKey) {
  for (const char* way : {"press /HUD/Controls/EnterCarButton", "key tap f"}) {
    SetUp();
    engine::Object& taken = car("traf3");
    park("traf3", 200.0f, -440.0f);
    taken.child("AI")->set_active(false);
    engine::Object& hero = h.object("/3rdPersonController");
    hero.set_position({200.0f - length("traf3") / 2.0f - 3.0f, 0.05f, -440.0f});
    hero.set_rotation(engine::quat_from_euler({0, 90, 0}));
    h.frames(2);
    ASSERT_TRUE(h.active("/HUD/Controls/EnterCarButton")) << way;
    ASSERT_EQ(h.cmd(way), "ok");
    h.frames(2);
    EXPECT_TRUE(taken.get<EnterExitCar>()->isPlayerIn) << way;
    EXPECT_EQ(taken.child("AI"), nullptr) << way;
    EXPECT_EQ(taken.get<Traffic>(), nullptr) << way;
    EXPECT_FALSE(hero.active()) << way;
  }
}

// ---- the variants the mission scene does not use ----

// Two cars of the given tags, the second's front against the first's rear,
// each with an AI object and a wheel, and the collision component `kind`.
std::string two_cars(const std::string& kind, const std::string& ai_field, const std::string& ahead,
                     const std::string& behind) {
  auto one = [&](const std::string& name, const std::string& tag, float z) {
    return R"({ "name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, 0, )" + std::to_string(z) +
           R"(], "components": [
        { "type": "Rigidbody", "mass": 1000, "useGravity": false }, { "type": "BoxCollider", "size": [1.8, 1, 4] },
        { "type": "Traffic", "speed": 1, "wheel_rotation_speed": 90, "wheels": ["/)" + name + "/W\", \"/" + name +
           "/W\", \"/" + name + "/W\", \"/" + name + R"(/W"] },
        { "type": ")" + kind + R"(", ")" + ai_field + R"(": "/)" + name + R"(/AI" } ],
      "children": [ { "name": "AI" }, { "name": "W" } ] })";
  };
  return R"({ "format": 1, "objects": [ )" + one("Ahead", ahead, 0.0f) + ", " + one("Behind", behind, -3.996f) +
         " ] }";
}

TEST(TrafficVariantsTest, OneLoopOfTenClosesOnTraffic10) {
  for (const auto& [behind_tag, ahead_tag, halts] :
       std::vector<std::tuple<std::string, std::string, bool>>{{"traffic", "traffic10", true},
                                                               {"traffic", "traffic15", false},
                                                               {"traffic8", "traffic7", true}}) {
    Harness h;
    h.load_json(two_cars("TrafficColissions2", "AIcomponent", ahead_tag, behind_tag));
    h.frames(2);
    EXPECT_EQ(!h.object("/Behind/AI").active_self(), halts) << behind_tag << " behind " << ahead_tag;
    EXPECT_TRUE(h.object("/Ahead/AI").active_self());
    if (!halts) continue;
    EXPECT_FALSE(h.component<Traffic>("/Behind").enabled());
    h.object("/Behind").set_position({0, 0, -10});
    h.run(3.4);
    EXPECT_FALSE(h.object("/Behind/AI").active_self());
    h.run(0.2);
    EXPECT_TRUE(h.object("/Behind/AI").active_self());
    EXPECT_TRUE(h.component<Traffic>("/Behind").enabled());
  }
}

TEST(TrafficVariantsTest, CarsAllTaggedTrafficBothHaltWheelsTurningAndDriveOn5SAfterParting) {
  Harness h;
  h.load_json(two_cars("TrafficToTraffic", "AIComponent", "traffic", "traffic"));
  const glm::quat wheel = h.object("/Behind/W").local_rotation();
  h.frames(2);
  for (const char* car : {"/Ahead", "/Behind"}) {
    EXPECT_FALSE(h.object(std::string(car) + "/AI").active_self()) << car;
    EXPECT_TRUE(h.component<Traffic>(car).enabled()) << car;
  }
  h.frames(10);
  EXPECT_NE(h.object("/Behind/W").local_rotation(), wheel);  // the wheels keep turning
  h.object("/Behind").set_position({0, 0, -10});
  h.run(4.9);
  EXPECT_FALSE(h.object("/Ahead/AI").active_self());
  EXPECT_FALSE(h.object("/Behind/AI").active_self());
  h.run(0.2);
  EXPECT_TRUE(h.object("/Ahead/AI").active_self());
  EXPECT_TRUE(h.object("/Behind/AI").active_self());
}

TEST(TrafficVariantsTest, TheWheelsTurnAboutTheirAxlesBySpeedTimesRateTimesFrameTime) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [ { "name": "Car", "components": [
      { "type": "Traffic", "speed": 2, "wheel_rotation_speed": 45, "wheels": ["/Car/A", "/Car/B", "/Car/C", "/Car/D"] } ],
      "children": [ { "name": "A" }, { "name": "B" }, { "name": "C" }, { "name": "D", "rotation": [0, 90, 0] } ] } ] })");
  h.run(1.0);  // 90 degrees in a second
  const glm::vec3 up = h.object("/Car/A").up();
  EXPECT_NEAR(up.z, 1.0f, 1e-3f);  // turned about its own x: up goes forward
  EXPECT_NEAR(h.object("/Car/D").right().z, -1.0f, 1e-3f);  // its own axle, whichever way it points
  EXPECT_NEAR(h.object("/Car/D").up().x, 1.0f, 1e-3f);
  h.component<Traffic>("/Car").set_enabled(false);
  h.run(1.0);
  EXPECT_NEAR(h.object("/Car/A").up().z, 1.0f, 1e-3f);  // stopped
}

}  // namespace
}  // namespace test
