// The scene loader: references, prefabs, includes, and errors that name the
// file, the line and the object path without touching the running scene.
#include "tests/engine/fixture.h"

namespace test {
namespace {

using LoaderTest = EngineTest;

// The button's binding names "/Menu", which stands later in the file. References can therefore be
// resolved only once the objects of the whole file exist.
TEST_F(LoaderTest, FieldsReferencesAndBindingsAreSetFromTheFile) {
  open_objects(R"([
    // comments are allowed anywhere
    { "name": "Canvas", "children": [
      { "name": "Title", "rect": { "anchor": "top", "pos": [0, 80], "size": [600, 40] },
        "components": [ { "type": "Text", "text": "Cash = ", "color": "#ff8000" } ] },
      { "name": "Play", "components": [ { "type": "Button", "interactable": false,
          "onClick": [ { "call": "/Menu:Probe.add", "arg": 4 } ] } ] } ] },
    { "name": "Menu", "components": [ { "type": "Probe", "number": 3, "speed": 0.8, "offset": [1, 2.5, -3],
        "target": "/Canvas/Play", "caption": "/Canvas/Title:Text", "items": ["/Canvas", "/Menu"], "spawn": "/Canvas" } ] }
  ])");
  auto& p = probe("/Menu");
  EXPECT_EQ(p.number, 3);
  EXPECT_FLOAT_EQ(p.speed, 0.8f);
  EXPECT_EQ(p.offset, glm::vec3(1, 2.5f, -3));
  EXPECT_EQ(p.target->path(), "/Canvas/Play");
  EXPECT_EQ(p.caption->text, "Cash = ");
  EXPECT_EQ(p.items.size(), 2u);
  // A reference to a component reads back as the object's path, a colon and the type, the same
  // form the file uses.
  EXPECT_EQ(h->value("get /Menu:Probe.caption"), "/Canvas/Title:Text");
  // A float 0.8 merely widened to double would be about 0.80000001 and not equal this, so the
  // value has to be written in its short form.
  EXPECT_EQ(h->value("get /Menu:Probe.speed"), 0.8);
  // The hex pair 80 is 128, and 128 / 255 = 0.5019608. Alpha is 1 when the text gives none.
  EXPECT_EQ(h->value("get /Canvas/Title:Text.color"), nlohmann::json::parse("[1, 0.5019608, 0, 1]"));
  EXPECT_EQ(h->value("get /Canvas/Play:Button.onClick"), nlohmann::json::parse(R"([{"call":"/Menu:Probe.add","arg":4}])"));
  EXPECT_EQ(h->cmd("press /Canvas/Play"), "error: the button on /Canvas/Play is not interactable");
  EXPECT_EQ(h->cmd("set /Canvas/Play:Button.interactable true"), "ok");
  EXPECT_EQ(h->cmd("press /Canvas/Play"), "ok");
  // The refused press added nothing and the accepted one passed the bound argument: 3 + 4 = 7.
  EXPECT_EQ(p.number, 7);
}

TEST_F(LoaderTest, PrefabsTakeOverridesAndIncludesSpliceTheirObjects) {
  // "./" starts from the prefab's root whichever object it is written on. The child's own
  // "./Wheel" therefore means the wheel itself and not something below it.
  content.write("prefabs/car.json", R"({ "format": 1, "object": { "name": "Car", "tag": "Player",
      "components": [ { "type": "Probe", "label": "car", "number": 1, "target": "./Wheel" } ],
      "children": [ { "name": "Wheel", "components": [ { "type": "Probe", "label": "wheel",
          "items": ["./", "./Wheel"] } ] } ] } })");
  // A key in "set" is a path from the prefab's root, a colon, then component and field. With
  // nothing before the colon it means the root, as in ":Probe.number". The value "/Mission1" is an
  // absolute scene path.
  content.write("scenes/missions/one.json", R"({ "format": 1, "objects": [
      { "name": "Mission1", "children": [ { "prefab": "car", "name": "Taxi", "position": [5, 0, 0],
          "set": { ":Probe.number": 9, "Wheel:Probe.target": "/Mission1" } } ] } ] })");
  open_objects(R"([ { "name": "Before" }, { "include": "missions/one.json" }, { "name": "After" } ])");
  const auto& roots = h->scene().roots();
  // The include entry is replaced in place by the objects of its file, so the order stays Before,
  // Mission1, After.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[1]->name(), "Mission1");
  EXPECT_EQ(probe("/Mission1/Taxi").number, 9);
  // The prefab's root is renamed from Car to Taxi here, and its inner reference follows the new
  // name.
  EXPECT_EQ(probe("/Mission1/Taxi").target->path(), "/Mission1/Taxi/Wheel");
  EXPECT_EQ(probe("/Mission1/Taxi/Wheel").target->path(), "/Mission1");
  // "./" alone is the prefab's own root.
  EXPECT_EQ(probe("/Mission1/Taxi/Wheel").items[0]->path(), "/Mission1/Taxi");
  EXPECT_EQ(probe("/Mission1/Taxi/Wheel").items[1]->path(), "/Mission1/Taxi/Wheel");
  // The tag comes from the prefab because the entry in the scene gives none, while the position
  // comes from that entry.
  EXPECT_EQ(h->object("/Mission1/Taxi").tag(), "Player");
  EXPECT_EQ(h->object("/Mission1/Taxi").position(), glm::vec3(5, 0, 0));
}

struct BadScene {
  const char* what;
  const char* objects;  // the bad object always sits on line 3 of the file
  const char* message;  // expected after "FILE:LINE: PATH: "
  // The object the error should name. It is "/" for a bad entry that has no object of its own yet,
  // such as an include or a missing prefab.
  const char* path;
};

class LoaderErrorTest : public LoaderTest, public testing::WithParamInterface<BadScene> {};

// A good scene is loaded first, then the bad one. The error has to carry the expected place and
// text, and the good scene has to be still there afterwards.
TEST_P(LoaderErrorTest, NamesFileLineAndObjectAndKeepsTheCurrentScene) {
  const BadScene c = GetParam();
  // The duplicate-include case needs this file to exist, or it would fail on the first include
  // with another message.
  content.write("scenes/part.json", "{ \"format\": 1, \"objects\": [ { \"name\": \"Inc\" } ] }");
  open_objects(R"([ { "name": "Good" } ])");
  content.write("scenes/Bad.json", std::string("{ \"format\": 1,\n  \"objects\": [\n") + c.objects + "\n] }");
  content.write("build.json", R"({ "format": 1, "scenes": ["Main", "Other", "Bad"] })");
  Harness fresh(content.path(), 0.02);
  // The fresh engine doesn't know the test's own types yet. Without this the Probe cases would
  // stop at an unknown component type.
  register_probes(fresh.engine());
  fresh.load("Main");
  try {
    fresh.load("Bad");
    FAIL() << c.what << " loaded";
  } catch (const engine::LoadError& e) {
    const std::string want = content.path() + "/scenes/Bad.json:3: " + c.path + ": " + c.message;
    // Only the start of the message is compared, so the loader may add more after the expected
    // text.
    EXPECT_EQ(std::string(e.what()).substr(0, want.size()), want) << c.what;
  }
  EXPECT_EQ(fresh.scene().name(), "Main");
  EXPECT_TRUE(fresh.exists("/Good"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrorTest,
    testing::Values(
        BadScene{"unknown type", R"({ "name": "A", "components": [ { "type": "Buton" } ] })",
                 "unknown component type \"Buton\"", "/A"},
        BadScene{"unknown field", R"({ "name": "A", "children": [ { "name": "B", "components": [ { "type": "Text", "txt": "x" } ] } ] })",
                 "Text has no field \"txt\"", "/A/B"},
        BadScene{"wrong kind", R"({ "name": "A", "components": [ { "type": "Probe", "number": "three" } ] })",
                 "Probe.number: expected an integer, got \"three\"", "/A"},
        BadScene{"dangling reference", R"({ "name": "A", "components": [ { "type": "Probe", "target": "/Nowhere" } ] })",
                 "Probe.target: no object at \"/Nowhere\"", "/A"},
        BadScene{"bad list entry", R"({ "name": "A", "components": [ { "type": "Probe", "items": ["/A", 4] } ] })",
                 "Probe.items: entry 1: expected an object path", "/A"},
        BadScene{"binding to nothing", R"({ "name": "A", "components": [ { "type": "Button", "onClick": [ { "call": "/A:Probe.add" } ] } ] })",
                 "Button.onClick: entry 0: no Probe on /A", "/A"},
        BadScene{"duplicate include", R"({ "include": "part.json" }, { "include": "part.json" })",
                 "\"part.json\" is included twice", "/"},
        BadScene{"missing prefab", R"({ "prefab": "nothing" })", "no such file", "/"},
        BadScene{"unknown object key", R"({ "name": "A", "kids": [] })", "unknown object key \"kids\"", "/A"},
        BadScene{"missing template", R"({ "name": "A", "components": [ { "type": "Probe", "spawn": "ghost" } ] })",
                 "Probe.spawn: no prefab \"ghost\"", "/A"}),
    [](const testing::TestParamInfo<BadScene>& info) {
      // googletest accepts only letters, digits and underscores in these names, so "unknown type"
      // becomes "unknown_type". The names must also stay distinct after the change.
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(LoaderTest, SyntaxErrorsNameLineAndColumn) {
  open_objects(R"([ { "name": "Good" } ])");
  EXPECT_THROW(h->engine().load_text("Broken", "{ \"format\": 1,\n \"objects\": [ { \"name\": } ] }", "broken.json"),
               engine::LoadError);
  try {
    h->engine().load_text("Broken", "{ \"format\": 1,\n \"objects\": [ { \"name\": } ] }", "broken.json");
  } catch (const engine::LoadError& e) {
    // rfind from position 0 matches only at the start of the text. The fault is on the second
    // line, where "name" has no value; the column that follows is not pinned.
    EXPECT_EQ(std::string(e.what()).rfind("broken.json:2:", 0), 0u) << e.what();
  }
  EXPECT_EQ(h->scene().name(), "Main");
}

// request_load() just notes the wish and the load takes place in the next frame. A failure there
// has no caller to catch it, so it goes to the log.
TEST_F(LoaderTest, ADeferredLoadThatFailsIsLoggedAndChangesNothing) {
  open_objects(R"([ { "name": "Good" } ])");
  h->engine().request_load("NotInTheBuild");
  h->frames(1);
  EXPECT_EQ(h->scene().name(), "Main");
  EXPECT_TRUE(h->log_contains("no scene named \"NotInTheBuild\""));
  // A scene can also be asked for by number, and the failed request before doesn't stand in the
  // way of this one.
  h->engine().request_load(1);
  h->frames(1);
  EXPECT_EQ(h->scene().name(), "Other");
}

}  // namespace
}  // namespace test
