// Input phases, anchored rectangles, hit tests and the GUI draw list.
#include "tests/engine/fixture.h"

namespace test {
namespace {

// Feeds raw events into an engine::Input and steps it with begin_frame, then moves on to
// rectangles, button hits and GUI drawing in small scenes. Fed events wait until the next
// begin_frame, so the input tests feed first, step, and only then ask. The rectangle cases turn an
// anchor, an offset and a size into window pixels at a scale taken from the window. The scene
// tests open their own Harness through EngineTest, change components directly, and read back the
// button at a point or the items recorded by the GUI pass.
TEST(InputTest, ATapIsDownOnOneFrameAndUpOnTheNext) {
  engine::Input in;
  in.feed_key_tap("Space");
  in.begin_frame();
  // Fed as "Space" and asked for as "space": key names match whatever their case.
  EXPECT_TRUE(in.key_down("space"));
  EXPECT_TRUE(in.key("space"));
  EXPECT_FALSE(in.key_up("space"));
  // Nothing new is fed here. The release of the tap was held back for this frame, so that the
  // press and the release are both seen even though they arrived together.
  in.begin_frame();
  EXPECT_FALSE(in.key_down("space"));
  EXPECT_FALSE(in.key("space"));
  EXPECT_TRUE(in.key_up("space"));
  in.begin_frame();
  EXPECT_FALSE(in.key_up("space"));
}

// An axis is a state, not an event: a frame without a move leaves it at 0.6 instead of dropping it
// to 0.
TEST(InputTest, AGameControllersAxesHoldTheirLastValueAndItsButtonsAreKeys) {
  engine::Input in;
  EXPECT_EQ(in.axis("pad leftx"), 0.0f);
  in.feed_axis("Pad LeftX", -0.4f);
  in.feed_axis("pad leftx", 0.6f);  // several moves between frames: the last counts
  in.feed_axis("pad righttrigger", 3.0f);
  in.feed_key("pad a", true);
  EXPECT_EQ(in.axis("pad leftx"), 0.0f);  // not before the frame
  in.begin_frame();
  EXPECT_FLOAT_EQ(in.axis("pad leftx"), 0.6f);
  EXPECT_FLOAT_EQ(in.axis("pad righttrigger"), 1.0f);  // held within -1 .. 1
  EXPECT_TRUE(in.key_down("pad a"));
  in.begin_frame();
  EXPECT_FLOAT_EQ(in.axis("pad leftx"), 0.6f);
  EXPECT_TRUE(in.key("pad a"));
  // clear works at once, with no begin_frame needed before the axis reads 0 again.
  in.clear();
  EXPECT_EQ(in.axis("pad leftx"), 0.0f);
}

TEST(InputTest, TouchesGoThroughBeganMovedStationaryEnded) {
  engine::Input in;
  in.feed_touch_begin(0, {10, 10});
  in.feed_touch_begin(1, {500, 300});
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0)->phase, engine::TouchPhase::Began);
  in.feed_touch_move(0, {15, 30});
  in.feed_touch_move(0, {20, 40});
  in.begin_frame();
  EXPECT_EQ(in.touch(0)->phase, engine::TouchPhase::Moved);
  // The delta covers the whole frame, not just the last move: from (10, 10) by way of (15, 30) to
  // (20, 40) is (10, 30), where the last step alone would be (5, 10).
  EXPECT_EQ(in.touch(0)->delta, glm::vec2(10, 30));
  EXPECT_EQ(in.touch(1)->phase, engine::TouchPhase::Stationary);
  in.feed_touch_end(0);
  in.begin_frame();
  // An ended touch stays readable for this one frame, and is gone after the next begin_frame.
  EXPECT_EQ(in.touch(0)->phase, engine::TouchPhase::Ended);
  in.begin_frame();
  EXPECT_EQ(in.touch(0), nullptr);
  // The argument of touch is the finger's id, not a place in a list: finger 1 is still down
  // although touch(0) now gives null.
  EXPECT_EQ(in.touch_count(), 1);
}

// As with a key tap, the end is put off by a frame, so code that polls once a frame can't miss a
// short touch.
TEST(InputTest, ATouchThatBeginsAndEndsBetweenFramesIsSeenOnBoth) {
  engine::Input in;
  in.feed_touch_begin(0, {1, 1});
  in.feed_touch_end(0);
  in.begin_frame();
  EXPECT_EQ(in.touch(0)->phase, engine::TouchPhase::Began);
  in.begin_frame();
  EXPECT_EQ(in.touch(0)->phase, engine::TouchPhase::Ended);
}

// One row: pos and size are in canvas units, where a 720 high window has scale 1, while the screen
// size and the wanted rectangle are in window pixels. Y grows downwards.
struct RectCase {
  const char* anchor;
  glm::vec2 pos, size;
  float screen_w, screen_h;
  engine::ScreenRect want;
};

class RectTest : public testing::TestWithParam<RectCase> {};

TEST_P(RectTest, AnchorsFollowTheWindowEdgesAndTheCanvasScales) {
  const RectCase c = GetParam();
  engine::UiRect r;
  // The result is dereferenced at once, so a row must use a name that anchor_from_name knows.
  r.anchor = *engine::anchor_from_name(c.anchor);
  r.pos = c.pos;
  r.size = c.size;
  // Offset and size are both scaled, then placed from the anchored edge. For "top_right" at 2560 x
  // 1440 the scale is 2, so x = 2560 - 2 * (20 + 200) = 2120 and y = 2 * 20 = 40.
  const auto got = r.resolve({0, 0, c.screen_w, c.screen_h}, engine::UiRect::scale_for(c.screen_w, c.screen_h));
  EXPECT_FLOAT_EQ(got.x, c.want.x);
  EXPECT_FLOAT_EQ(got.y, c.want.y);
  EXPECT_FLOAT_EQ(got.w, c.want.w);
  EXPECT_FLOAT_EQ(got.h, c.want.h);
}

// With "stretch", pos and size act as margins rather than a place and an extent: the width is 1280
// - 10 - 10 = 1260 and the height 720 - 10 - 10 = 700.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectTest,
    testing::Values(RectCase{"center", {0, 0}, {200, 100}, 1280, 720, {540, 310, 200, 100}},
                    RectCase{"top", {0, 80}, {600, 40}, 1280, 720, {340, 80, 600, 40}},
                    RectCase{"top_right", {-20, 20}, {200, 50}, 1280, 720, {1060, 20, 200, 50}},
                    RectCase{"bottom_left", {20, -20}, {100, 100}, 1280, 720, {20, 600, 100, 100}},
                    // twice the size: everything doubles
                    RectCase{"top_right", {-20, 20}, {200, 50}, 2560, 1440, {2120, 40, 400, 100}},
                    // a wider window: the canvas scales by height, the anchor stays on the right edge
                    RectCase{"right", {0, 0}, {100, 100}, 1920, 720, {1820, 310, 100, 100}},
                    RectCase{"stretch", {10, 10}, {10, 10}, 1280, 720, {10, 10, 1260, 700}}),
    [](const testing::TestParamInfo<RectCase>& info) {
      // GoogleTest wants unique names of letters, digits and underscores. The cast keeps the
      // decimal point out, and the index parts rows that share an anchor and a width.
      return std::string(info.param.anchor) + "_" + std::to_string(static_cast<int>(info.param.screen_w)) + "_" +
             std::to_string(info.index);
    });

using UiTest = EngineTest;

// Over covers x 590 to 690 and Under x 440 to 840, both centred on (640, 360). The middle
// therefore hits both and the later sibling wins, while x = 460 lies in Under alone.
TEST_F(UiTest, ClicksGoToTheTopMostUsableButton) {
  open_objects(R"([
    { "name": "Canvas", "rect": { "anchor": "stretch" , "pos": [0, 0], "size": [0, 0] }, "children": [
      { "name": "Under", "rect": { "anchor": "center", "size": [400, 200] },
        "components": [ { "type": "Button", "onClick": [ { "call": "/P:Probe.add", "arg": 1 } ] } ] },
      { "name": "Over", "rect": { "anchor": "center", "size": [100, 100] },
        "components": [ { "type": "Button", "onClick": [ { "call": "/P:Probe.add", "arg": 100 } ] } ] } ] },
    { "name": "P", "components": [ { "type": "Probe" } ] } ])");
  const engine::Scene& s = h->scene();
  EXPECT_EQ(engine::button_at(s, {640, 360}, 1280, 720)->object().name(), "Over");
  EXPECT_EQ(engine::button_at(s, {460, 360}, 1280, 720)->object().name(), "Under");
  EXPECT_EQ(engine::button_at(s, {10, 10}, 1280, 720), nullptr);
  // A button that can't be used doesn't block the point: the search goes on to the one beneath it.
  h->component<engine::Button>("/Canvas/Over").interactable = false;
  EXPECT_EQ(engine::button_at(s, {640, 360}, 1280, 720)->object().name(), "Under");
  h->object("/Canvas/Under").set_active(false);
  EXPECT_EQ(engine::button_at(s, {640, 360}, 1280, 720), nullptr);
  EXPECT_EQ(h->cmd("press /Canvas/Under"), "error: /Canvas/Under is not active");
  // Made active again first, or the command would still answer "not active" and the disabled
  // button would go untested.
  h->object("/Canvas/Under").set_active(true);
  h->component<engine::Button>("/Canvas/Under").set_enabled(false);
  EXPECT_EQ(h->cmd("press /Canvas/Under"), "error: the button on /Canvas/Under is disabled");
}

// Draws a picture over the whole screen at a depth, as a fader does.
class Cover : public engine::Component {
 public:
  int depth = 0;
  void gui(engine::GuiPass& pass) override {
    // Colour and depth are state of the pass, set before the draw because the recorded item takes
    // them from there.
    pass.color.a = 0.5f;
    pass.depth = depth;
    pass.draw_texture({0, 0, pass.screen_width(), pass.screen_height()}, "black");
  }
  static void describe(engine::TypeBuilder<Cover>& t) { t.field("depth", &Cover::depth); }
};

TEST_F(UiTest, TheGuiPassListsItemsBackToFrontByDepth) {
  open_objects(R"([ { "name": "A" }, { "name": "B" } ])");
  // Registered after open_objects, which builds a new engine for the test.
  h->engine().types().add<Cover>("Cover");
  h->object("/A").add<Cover>().depth = -1000;
  h->object("/B").add<Cover>().depth = 10;
  h->frames(2);
  const auto items = h->engine().gui().sorted_items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].depth, 10);     // drawn first, underneath
  EXPECT_EQ(items[1].depth, -1000);  // drawn last, over everything
  EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[1].rect.w, 1280.0f);
}

// Leaves the drawing state as a careless component would: round and hollow.
class Ring : public engine::Component {
 public:
  void gui(engine::GuiPass& pass) override {
    pass.rounding = 20.0f;
    pass.outline = 4.0f;
    pass.draw_texture({0, 0, 40, 40}, "");
  }
  static void describe(engine::TypeBuilder<Ring>&) {}
};

TEST_F(UiTest, EachComponentDrawsFromAFreshStateNotTheShapeTheLastOneLeft) {
  open_objects(R"([ { "name": "A" }, { "name": "B" } ])");
  h->engine().types().add<Ring>("Ring");
  h->engine().types().add<Cover>("Cover");
  h->object("/A").add<Ring>();
  h->object("/B").add<Cover>();
  h->frames(2);
  // Unlike sorted_items, this list is read in drawing order: the ring of A first, then the cover
  // of B.
  const auto& items = h->engine().gui().items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FLOAT_EQ(items[0].rounding, 20.0f);
  EXPECT_FLOAT_EQ(items[0].outline, 4.0f);
  // Cover sets neither rounding nor outline, so these zeros can only come from a reset between the
  // two components.
  EXPECT_FLOAT_EQ(items[1].rounding, 0.0f) << "the cover is a plain rectangle";
  EXPECT_FLOAT_EQ(items[1].outline, 0.0f) << "and filled";
}

}  // namespace
}  // namespace test
