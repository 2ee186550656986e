// Numbers the console cannot handle are refused with their limit named, and
// nothing changes: no frame runs, no time passes, nothing moves, nothing is
// written.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test {
namespace {

// Takes a snapshot of the clock, an object's pose, the copies in the scene and the store, sends
// every refused command in one session, then compares. A command that reported an error but still
// did part of its work would show up in the comparison.
TEST(ConsoleNumbers, OutOfRangeNumbersAreErrorsThatNameTheLimitAndChangeNothing) {
  Harness h;
  h.load("Garage");
  h.frames(1);
  // A known value for the refused writes to leave alone: both "store set CarValue" and
  // level_start, which writes its argument to this key, would change it.
  h.set_store("CarValue", 2);
  const std::string object = "/GarageUI";
  const auto pos = h.value("pos " + object);
  const auto angles = h.value("angles " + object);
  const auto blips = h.value("with MinimapBlip").size();
  const long long frames = h.engine().clock().frame_count();
  const double now = h.engine().clock().now();
  const auto store = h.engine().store().entries();

  struct Case {
    const char* command;
    const char* says;  // part of the error
  };
  // Many cases sit just past a limit: 600 s at 60 frames a second is 36000 frames, so 36001 and
  // 600.01 fail. 4294967296 is 2^32, which would become 0 and look valid if it were cut to 32 bits
  // before the range check. 2147483648 and -2147483649 are one step outside a 32-bit int.
  const Case cases[] = {
      {"run 1e9", "at most 600.0 seconds (36000 frames)"},
      {"run 1e7", "at most 600.0 seconds"},
      {"run 600.01", "at most 600.0 seconds"},
      {"run inf", "not a finite number"},
      {"run nan", "not a finite number"},
      {"run -1", "cannot run backwards"},
      {"frames 4294967296", "from 0 to 36000"},
      {"frames 36001", "from 0 to 36000"},
      {"frames -1", "from 0 to 36000"},
      {"frames 99999999999999999999", "not a 64-bit integer"},
      {"frames 1.5", "not an integer"},
      {"timescale nan", "not a finite number"},
      {"timescale inf", "not a finite number"},
      {"timescale 101", "from 0 to 100"},
      {"timescale -0.5", "from 0 to 100"},
      {"call /GarageUI:GarageUI.level_start 1e300", "from -2147483648 to 2147483647"},
      {"call /GarageUI:GarageUI.level_start 2147483648", "from -2147483648 to 2147483647"},
      {"call /GarageUI:GarageUI.level_start -2147483649", "from -2147483648 to 2147483647"},
      {"teleport /GarageUI nan 0 nan", "not a finite number"},
      {"teleport /GarageUI 1e300 0 0", "within -100000.0 and 100000.0"},
      {"teleport /GarageUI 0 inf 0", "not a finite number"},
      {"turn /GarageUI 1e300 0 0", "an angle is within -36000.0 and 36000.0 degrees"},
      {"turn /GarageUI 0 nan 0", "not a finite number"},
      {"spawn blip 0 nan 0", "not a finite number"},
      {"spawn blip 1e300 0 0", "a coordinate is within"},
      {"spawn blip 0 0 0 1e300", "an angle is within"},
      {"touch begin 4294967296 10 10", "a finger number is from 0 to 2147483647"},
      {"touch begin -1 10 10", "a finger number is from 0 to 2147483647"},
      {"touch move 0 nan 10", "not a finite number"},
      {"touch end 2147483648", "a finger number is from 0 to 2147483647"},
      {"store set CarValue 2147483648", "from -2147483648 to 2147483647"},
      {"store set CarValue 1e3", "not an integer"},
  };
  for (const Case& c : cases) {
    const std::string answer = h.cmd(c.command);
    // rfind with position 0 matches only at the start, so this asks whether the answer begins with
    // "error: ".
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << c.command << " -> " << answer;
    EXPECT_NE(answer.find(c.says), std::string::npos) << c.command << " -> " << answer;
  }
  EXPECT_EQ(h.engine().clock().frame_count(), frames);
  EXPECT_EQ(h.engine().clock().now(), now);
  EXPECT_EQ(h.engine().clock().time_scale(), 1.0);
  EXPECT_EQ(h.value("pos " + object), pos);
  EXPECT_EQ(h.engine().store().entries(), store);
  EXPECT_EQ(h.engine().input().touch_count(), 0);
  // A touch reaches the input state when a frame runs, so a count of 0 before this frame would not
  // rule out one still waiting in the queue.
  h.frames(1);
  EXPECT_EQ(h.engine().input().touch_count(), 0) << "no refused touch was queued";
  EXPECT_EQ(h.value("angles " + object), angles);
  EXPECT_EQ(h.value("with MinimapBlip").size(), blips) << "no refused copy was made";

  // An axis holds any finite value to its range, as a pad's stick is held.
  EXPECT_EQ(h.cmd("axis pad leftx 1e300"), "ok");
  h.frames(1);
  // 1e300 is finite, so it is accepted and held to the top of the axis range, 1.0. It is read
  // after a frame has run.
  EXPECT_EQ(h.engine().input().axis("pad leftx"), 1.0f);

  // The edges themselves are taken.
  EXPECT_EQ(h.cmd("timescale 100"), "ok 100.0");
  EXPECT_EQ(h.cmd("timescale 0"), "ok 0.0");
  // The largest int passes through the call unchanged and lands in CarValue, one below the value
  // refused above.
  EXPECT_EQ(h.cmd("call /GarageUI:GarageUI.level_start 2147483647"), "ok");
  EXPECT_EQ(h.store("CarValue"), 2147483647);
  EXPECT_EQ(h.cmd("teleport /GarageUI -100000 0 100000"), "ok");
}

TEST(ConsoleNumbers, TheClockRefusesAScaleOrFrameTimeThatIsNotFinite) {
  engine::Clock clock;
  // Set away from the usual 1.0, so a refusal that reset the scale instead of keeping it would be
  // noticed.
  clock.set_time_scale(0.5);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (double bad : {nan, inf, -inf, -0.01}) {
    EXPECT_THROW(clock.set_time_scale(bad), engine::ValueError) << bad;
    EXPECT_EQ(clock.time_scale(), 0.5);
  }
  // Zero is refused as a frame time, although it is a valid time scale, as the end of this test
  // shows.
  for (double bad : {nan, inf, 0.0, -1.0}) {
    EXPECT_THROW(clock.set_frame_time(bad), engine::ValueError) << bad;
    EXPECT_EQ(clock.frame_time(), 1.0 / 60.0);
  }
  clock.set_time_scale(0);
  clock.begin_frame();
  // With a scale of 0 a frame can begin without the clock moving.
  EXPECT_EQ(clock.now(), 0.0);
}

TEST(ConsoleNumbers, ScenesAndFieldsRefuseNumbersAFloatCannotHold) {
  Harness h;
  // 1e39 fits a double, so the JSON itself is readable, but it is beyond the largest float, about
  // 3.4e38. Both signs are tried, on different axes.
  for (const char* position : {"[1e39, 0, 0]", "[0, -1e39, 0]"}) {
    EXPECT_THROW(h.load_json(std::string(R"({ "format": 1, "objects": [ { "name": "Far", "position": )") + position +
                             " } ] }"),
                 engine::LoadError)
        << position;
  }
  h.load_json(R"({ "format": 1, "objects": [ { "name": "Label", "components": [ { "type": "Text", "size": 20 } ] } ] })");
  EXPECT_NE(h.cmd("set /Label:Text.size 1e39").find("within +-3.4e38"), std::string::npos);
  // One component out of range is enough to refuse the whole colour.
  EXPECT_NE(h.cmd("set /Label:Text.color [1e39, 0, 0]").find("error: "), std::string::npos);
  // Still the 20 from the scene, so the refused set wrote nothing.
  EXPECT_EQ(h.value("get /Label:Text.size"), 20);
}

}  // namespace
}  // namespace test
