// Answers the scene and the GUI pass keep between frames must follow every
// change: a find by name or tag after a rename, a retag, a hide, a move in
// the tree, a destruction; a component's live state after its object's; the
// draw list as read after each draw.
#include "tests/engine/fixture.h"

#include "engine/gui.h"

#include <functional>
#include <string>
#include <vector>

namespace test {
namespace {

using LookupCacheTest = EngineTest;

TEST_F(LookupCacheTest, AKeptFindAnswerFollowsEveryChangeOfTheTree) {
  open_objects(R"([ { "name": "A", "tag": "Player" }, { "name": "B", "tag": "Player" },
                    { "name": "Box", "children": [ { "name": "C", "tag": "Player" } ] } ])");
  engine::Scene& s = h->scene();
  auto found = [&] {
    engine::Object* o = s.find_with_tag("Player");
    return o ? o->path() : std::string("none");
  };
  EXPECT_EQ(found(), "/A");
  EXPECT_EQ(found(), "/A");  // asked again, nothing changed
  struct Case {
    const char* change;
    std::function<void()> apply;
    const char* then;
  };
  const std::vector<Case> cases = {
      {"retag the first", [&] { h->object("/A").set_tag("Untagged"); }, "/B"},
      {"hide the next", [&] { h->object("/B").set_active(false); }, "/Box/C"},
      {"show it again", [&] { h->object("/B").set_active(true); }, "/B"},
      {"hide it again", [&] { h->object("/B").set_active(false); }, "/Box/C"},
      {"move the last to the front's parent", [&] { h->object("/Box/C").set_parent(nullptr); }, "/C"},
      {"tag the first again", [&] { h->object("/A").set_tag("Player"); }, "/A"},
      {"destroy it", [&] { s.destroy(h->object("/A")); }, "/C"},
      {"a new one after the frame", [&] { h->frames(1); s.create_object("D").set_tag("Player"); }, "/C"},
      {"retag the last one left", [&] { h->object("/C").set_tag("Untagged"); }, "/D"},
  };
  for (const Case& c : cases) {
    c.apply();
    EXPECT_EQ(found(), c.then) << c.change;
  }
  // By name, shown or not.
  EXPECT_EQ(s.find("B"), nullptr);
  ASSERT_NE(s.find_any("B"), nullptr);
  h->object("/B").set_name("E");
  EXPECT_EQ(s.find_any("B"), nullptr);
  EXPECT_EQ(s.find_any("E")->path(), "/E");
}

TEST_F(LookupCacheTest, AComponentIsLiveExactlyWhileItsObjectIs) {
  open_objects(R"([ { "name": "Parent", "children": [ { "name": "Child", "components": [ { "type": "Probe" } ] } ] } ])");
  Probe& p = probe("/Parent/Child");
  EXPECT_TRUE(p.live());
  h->object("/Parent").set_active(false);
  EXPECT_FALSE(p.live());
  h->object("/Parent").set_active(true);
  EXPECT_TRUE(p.live());
  p.set_enabled(false);
  EXPECT_FALSE(p.live());
  p.set_enabled(true);
  auto& added = h->object("/Parent").add<Probe>();  // on a shown object: live at once
  EXPECT_TRUE(added.live());
  h->scene().destroy(h->object("/Parent"));  // hooks stop at once, below it too
  EXPECT_FALSE(p.live());
  EXPECT_FALSE(added.live());
}

TEST(GuiPassTest, TheListReadsAsDrawnAfterEveryDrawAndEmptyAfterBegin) {
  engine::GuiPass pass;
  pass.begin(1280, 720, 0.02);
  pass.depth = 5;
  pass.color = {1, 0, 0, 1};
  pass.draw_texture({1, 2, 3, 4}, "");
  pass.label({5, 6, 7, 8}, "Hello");
  ASSERT_EQ(pass.items().size(), 2u);
  pass.depth = 9;
  pass.draw_texture({0, 0, 1, 1}, "fader");  // after a read
  const auto& items = pass.items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].texture, "");
  EXPECT_EQ(items[0].depth, 5);
  EXPECT_EQ(items[0].color.r, 1.0f);
  EXPECT_EQ(items[1].kind, engine::GuiItem::Kind::Label);
  EXPECT_EQ(items[1].text, "Hello");
  EXPECT_EQ(items[1].rect.x, 5.0f);
  EXPECT_EQ(items[2].texture, "fader");
  EXPECT_EQ(items[2].order, 2);
  EXPECT_EQ(pass.sorted_items().front().texture, "fader");  // the highest depth first

  pass.begin(1280, 720, 0.02);
  EXPECT_TRUE(pass.items().empty());
  pass.label({0, 0, 1, 1}, "Again");  // a kept string is reused, not left behind
  ASSERT_EQ(pass.items().size(), 1u);
  EXPECT_EQ(pass.items()[0].text, "Again");
  EXPECT_EQ(pass.items()[0].texture, "");
}

}  // namespace
}  // namespace test
