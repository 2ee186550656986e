// Scheduling by name: due order, zero delays, game time, lifetimes, failures.
#include "tests/engine/fixture.h"

using testing::ElementsAre;

namespace test {
namespace {

// Steps are scheduled by name on two probes, simulated time is run forward, and the journal shows
// what ran and in what order. P writes only hooks and steps, while Q also logs every update, which
// shows that frames go on but means order checks must filter by label. Delays are measured against
// the engine clock, so tests stop slightly before or after a due time to stay clear of frame
// rounding.
class StepsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    open_objects(R"([ { "name": "P", "components": [ { "type": "Probe" } ] },
                      { "name": "Q", "components": [ { "type": "Probe", "label": "q", "log_updates": true } ] } ])");
    // The start-up hooks write their lines during this set-up and are then cleared, so a test sees
    // only what it causes itself.
    h->frames(1);
    journal().clear();
  }
};

// The step a is queued twice and both entries must run: first at 0.5, then last among the three
// due at 1.0, which follow the order of the calls and not of the names.
TEST_F(StepsTest, EqualDueTimesRunInSchedulingOrder) {
  auto& p = probe("/P");
  p.schedule("c", 1.0);
  p.schedule("a", 0.5);
  p.schedule("b", 1.0);
  p.schedule("a", 1.0);
  h->run(1.1);
  std::vector<std::string> steps;
  for (auto& n : notes())
    if (n.rfind("p:", 0) == 0) steps.push_back(n);
  EXPECT_THAT(steps, ElementsAre("p:a", "p:c", "p:b", "p:a"));
}

TEST_F(StepsTest, StepsScheduledTogetherBySameStepKeepTheirOrder) {
  h->cmd("call /P:Probe.two_at_once");
  // Stops just short of the due time of 1.0; the next run takes the total to 1.02, past it.
  h->run(0.98);
  EXPECT_TRUE(std::find(notes().begin(), notes().end(), "p:a") == notes().end());
  h->run(0.04);
  std::vector<std::string> steps;
  for (auto& n : notes())
    if (n == "p:a" || n == "p:b") steps.push_back(n);
  EXPECT_THAT(steps, ElementsAre("p:a", "p:b"));
}

// Two frames are run because the inner step may fall in either one; only its place after
// scheduler-returns is fixed.
TEST_F(StepsTest, ZeroDelayRunsAfterTheSchedulerReturnsAndWithinAFrame) {
  probe("/P").schedule("zero_delay", 0.0);
  h->frames(1);  // zero_delay runs; the step it schedules waits for the next frame at the latest
  h->frames(1);
  std::vector<std::string> steps;
  for (auto& n : notes())
    if (n.rfind("p:", 0) == 0) steps.push_back(n);
  EXPECT_THAT(steps, ElementsAre("p:scheduler-returns", "p:a"));
}

// Draining the queue until it is empty would never end here. A step queued at zero delay by a
// running step has to wait for the next frame, so three frames give three runs.
TEST_F(StepsTest, AStepThatReschedulesItselfAtZeroDoesNotHoldTheFrame) {
  probe("/P").schedule("again", 0.0);
  h->frames(3);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "p:again"), 3);  // once a frame
}

// Pairs a clock scale with the real time in which a delay of one game second should fire.
struct ScaleCase {
  double scale;
  double fires_not_before;  // real seconds
  double fires_by;
};

class TimeScaleTest : public StepsTest, public testing::WithParamInterface<ScaleCase> {};

// At scale 0.5 one game second takes 2 real ones: the first run stops at 1.96 with nothing fired,
// and the second reaches 2.04, by which time it must have.
TEST_P(TimeScaleTest, DelaysCountGameTime) {
  const ScaleCase c = GetParam();
  h->engine().clock().set_time_scale(c.scale);
  probe("/P").schedule("a", 1.0);
  auto fired = [&] { return std::count(notes().begin(), notes().end(), "p:a") == 1; };
  h->run(c.fires_not_before - 0.04);
  EXPECT_FALSE(fired());
  h->run(c.fires_by - c.fires_not_before + 0.08);
  // A fires_by of 100 or more means never. At scale 0 the clock stands still, so the step must
  // still be waiting after about 1000 seconds.
  EXPECT_EQ(fired(), c.fires_by < 100);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         testing::Values(ScaleCase{1.0, 1.0, 1.0}, ScaleCase{0.5, 2.0, 2.0},
                                         ScaleCase{0.0, 10.0, 1000.0}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                           // Test names may not contain a dot, so the scale is given in whole
                           // tenths: 0.5 becomes scale_5_tenths.
                           return "scale_" + std::to_string(static_cast<int>(info.param.scale * 10)) + "_tenths";
                         });

// Covers both ways to switch a component off: P through its object, Q through the component
// itself. Neither may cancel or delay the step.
TEST_F(StepsTest, PendingStepsSurviveHidingAndDisabling) {
  probe("/P").schedule("a", 0.5);
  probe("/Q").schedule("a", 0.5);
  h->object("/P").set_active(false);
  probe("/Q").set_enabled(false);
  h->run(0.6);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "p:a"), 1);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "q:a"), 1);
}

TEST_F(StepsTest, PendingStepsDieWithTheirComponentAndWithASceneLoad) {
  probe("/P").schedule("a", 0.5);
  probe("/Q").schedule("a", 0.5);
  h->scene().destroy(h->object("/P"));
  // The removal is complete once this frame has run, well before the step is due at 0.5.
  h->frames(1);
  EXPECT_FALSE(h->exists("/P"));
  h->run(1.0);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "p:a"), 0);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "q:a"), 1);

  probe("/Q").schedule("b", 0.5);
  h->load("Other");
  // The queue is already empty right after the load, before any time passes, so the step is
  // dropped and not merely skipped when due.
  EXPECT_EQ(h->engine().pending_steps(), 0u);
  h->run(1.0);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "q:b"), 0);
}

TEST_F(StepsTest, MissingReferenceStopsThatStepAloneWithOneLogLine) {
  auto& p = probe("/P");
  p.schedule("uses_target", 0.1);  // target left empty
  p.schedule("a", 0.1);
  // items is empty, so index 5 is out of range. The step reads number when it runs, so setting it
  // before the schedule call is not essential.
  p.number = 5;
  p.schedule("uses_list", 0.2);  // list too short
  journal().clear();
  h->run(0.3);
  // Both failing steps get as far as their first note, and neither reaches its last. The step a
  // shares its due time with the first failure and still runs.
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "p:before"), 2);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "p:after"), 0);
  EXPECT_EQ(std::count(notes().begin(), notes().end(), "p:a"), 1);
  EXPECT_GT(std::count(notes().begin(), notes().end(), "q:update"), 10);  // the frames went on
  const auto lines = h->engine().log().take_new();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("MissingReference in Probe.uses_target on /P"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("list entry 5"), std::string::npos) << lines[1];
}

TEST_F(StepsTest, ADestroyedTargetIsAMissingReference) {
  auto& p = probe("/P");
  // The reference is filled in and then outlives its object, so the log must report a destroyed
  // object and not an empty reference.
  p.target = engine::ObjectRef(&h->object("/Q"));
  h->scene().destroy(h->object("/Q"));
  h->frames(1);
  p.schedule("uses_target", 0.0);
  h->frames(2);
  EXPECT_TRUE(h->log_contains("destroyed object reference"));
}

TEST_F(StepsTest, ALoadRequestedInsideAStepLetsTheRestOfTheStepRun) {
  auto& p = probe("/P");
  p.next_scene = "Other";
  p.schedule("load_then_continue", 0.0);
  p.schedule("a", 0.0);  // same frame, after the request: still runs in the old scene
  h->frames(1);
  EXPECT_EQ(h->scene().name(), "Other");
  const auto n = notes();
  // Gives the position of the first match, or the size of the list when there is none. The last
  // check therefore proves that the destroy line exists, and the chain of comparisons then covers
  // the other two.
  const auto at = [&](const std::string& s) { return std::find(n.begin(), n.end(), s) - n.begin(); };
  EXPECT_LT(at("p:after-load-request"), at("p:a"));
  EXPECT_LT(at("p:a"), at("p:destroy"));  // the old scene goes only at the end of the frame
  EXPECT_LT(at("p:destroy"), static_cast<long>(n.size()));
}

// The name is looked up when schedule is called, so a misspelling throws at the caller and not a
// second later inside a frame.
TEST_F(StepsTest, UnknownStepNamesAreRefusedWhenScheduled) {
  EXPECT_THROW(probe("/P").schedule("nope", 1.0), engine::ValueError);
}

}  // namespace
}  // namespace test
