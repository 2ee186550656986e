// The window: the real game on SDL's offscreen driver (started as the
// sheikh program with a script, its screenshots read back and sampled),
// and the view's pointer routing and sound mixing on their own.
#include "engine/audio.h"
#include "engine/view/ad_card.h"
#include "engine/view/pointer.h"
#include "engine/view/sound.h"
#include "engine/ui.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace test {
namespace {

namespace fs = std::filesystem;

// ---- the real game in a window ------------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Coordinates outside the picture are clamped to the nearest edge pixel, so a sample just past a
  // border is still valid. Rows run from the top, three bytes a pixel: in a picture 1280 wide, (2,
  // 1) starts at byte (1 * 1280 + 2) * 3 = 3846. Channels come back as 0 to 1.
  glm::vec3 at(float x, float y) const {
    const int ix = std::clamp(static_cast<int>(x), 0, width - 1), iy = std::clamp(static_cast<int>(y), 0, height - 1);
    const unsigned char* p = &rgb[(static_cast<std::size_t>(iy) * width + ix) * 3];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
};

Picture read_png(const fs::path& path) {
  Picture pic;
  int channels = 0;
  // The last argument asks for three channels whatever the file holds, which is what the
  // three-byte stride of Picture relies on; `channels` receives the file's own count and is not
  // used.
  unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3);
  if (!data) {
    // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
    // here and the picture goes back with no pixels.
    ADD_FAILURE() << "cannot read " << path;
    return pic;
  }
  pic.rgb.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 3);
  stbi_image_free(data);
  return pic;
}

// Straight-line distance between two colours with channels from 0 to 1, so black to white is about
// 1.73. A bound of 0.08 is a slight shade, while 0.3 is plainly another colour.
float distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }
glm::vec3 rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final newline adds no empty entry, so the number of lines equals the number of answers the
  // game printed.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A scratch folder the game runs in; its screenshots land there.
class WindowGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so the string must be writable, and it
    // holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "sheikh-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Result {
    // Stays at -1 when the game was ended by a signal and has no exit code, which the tests that
    // expect 0 then report.
    int code = -1;
    // One line for each script command, in order, so answers[i] belongs to the i-th line of the
    // script. Tests assert the count before they index.
    std::vector<std::string> answers;
    std::string errors;
  };
  // Runs the game with a script. `env` goes before the program (for
  // example "-u DISPLAY"); the offscreen driver and a silent sound card
  // are the default.
  Result play(const std::string& script, const std::string& args = "",
              const std::string& env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy") {
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before the game opens it.
    std::ofstream(dir / "script.txt") << script;
    // Mesa's and SDL's drivers, loaded and unloaded while the game runs, leave
    // allocations that the leak checker of a sanitizer build reports without
    // a stack; the game's own code is leak-checked by the in-process tests.
    const std::string command = "cd '" + dir.string() + "' && env " + env +
                                " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" + SHEIKH_BINARY +
                                "' --store :memory: --script script.txt " + args + " > answers.txt 2> errors.txt";
    // The shell changes into the scratch folder first, so relative names in the script and the
    // arguments, such as menu.png or content, are found there. The call waits for the game to end,
    // after which both output files can be read.
    const int status = std::system(command.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.answers = lines_of(read_file(dir / "answers.txt"));
    r.errors = read_file(dir / "errors.txt");
    return r;
  }

  fs::path dir;
};

TEST_F(WindowGameTest, FromTheSplashToTheMainMenuWhereAClickOpensTheSettings) {
  // Where the buttons are, from the scene itself, at the window's 1280x720.
  Harness layout;
  // The same scene is loaded in this process to learn where things are, so the test follows a
  // changed layout without numbers of its own. The size passed to screen_rect must match the
  // game's window.
  layout.load("MainMenu");
  auto rect = [&](const std::string& path) { return *engine::screen_rect(layout.object(path), 1280, 720); };
  const engine::ScreenRect settings = rect("/Canvas/SettingButtonYes");

  // The answers are numbered from 0: scene, run, scene, click, frames, active, run, screenshot.
  // The run of 5.5 seconds has to outlast the splash, since the click is aimed at a button of the
  // main menu.
  const Result r = play("scene\nrun 5.5\nscene\nclick " + std::to_string(settings.center().x) + " " +
                        std::to_string(settings.center().y) +
                        "\nframes 2\nactive /Canvas/SettingPanel\nrun 2\nscreenshot menu.png\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  ASSERT_EQ(r.answers.size(), 8u) << r.errors;
  EXPECT_EQ(r.answers[0], "ok \"Splash\"");
  EXPECT_EQ(r.answers[2], "ok \"MainMenu\"");
  EXPECT_EQ(r.answers[5], "ok true") << "the click reached the settings button through the window's pointer";
  EXPECT_EQ(r.answers[7], "ok");

  const Picture pic = read_png(dir / "menu.png");
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);
  std::set<int> colours;
  for (int y = 0; y < pic.height; y += 8)
    for (int x = 0; x < pic.width; x += 8) {
      const glm::vec3 c = pic.at(static_cast<float>(x), static_cast<float>(y)) * 31.0f;
      // Each channel is cut to 5 bits and the three are packed into one number, so faint shading
      // does not count as a new colour. A step of 8 pixels gives 160 * 90 = 14400 samples.
      colours.insert(static_cast<int>(c.r) * 1024 + static_cast<int>(c.g) * 32 + static_cast<int>(c.b));
    }
  EXPECT_GT(colours.size(), 8u) << "the picture is not blank";

  // Every button now on screen shows its plate inside its rectangle and
  // something else just outside it (the open panel's buttons and CLOSE too).
  for (const std::string path : {"/Canvas/Play", "/Canvas/Garage", "/Canvas/SettingButtonNo",
                                 "/Canvas/SettingPanel/SoundOn", "/Canvas/SettingPanel/PrivacyPolicy"}) {
    SCOPED_TRACE(path);
    const auto& image = layout.component<engine::Image>(path);
    // A plate with a picture on it would not show its plain colour at the sampled points, so the
    // colour checks below would mean nothing.
    ASSERT_TRUE(image.picture.empty()) << "the test samples plain plates";
    const engine::ScreenRect b = rect(path);
    // The samples sit 6% in from either side at half height, clear of the middle stretch searched
    // for the label. On a plate 200 pixels wide these are 12 and 188 pixels from its left edge.
    EXPECT_LT(distance(pic.at(b.x + b.w * 0.06f, b.y + b.h * 0.5f), rgb(image.color)), 0.08f) << "inside, left";
    EXPECT_LT(distance(pic.at(b.x + b.w * 0.94f, b.y + b.h * 0.5f), rgb(image.color)), 0.08f) << "inside, right";
    float label = 0.0f;  // the brightest difference along the middle, where the label is
    // The scan covers the middle 40% of the width pixel by pixel, because a single sample could
    // fall between two letters and miss the label.
    for (float x = b.x + b.w * 0.3f; x < b.x + b.w * 0.7f; x += 1.0f)
      label = std::max(label, distance(pic.at(x, b.y + b.h * 0.5f), rgb(image.color)));
    EXPECT_GT(label, 0.3f) << "the label in the middle";
  }
  for (const std::string path : {"/Canvas/Play", "/Canvas/Garage"}) {
    const engine::ScreenRect b = rect(path);
    const glm::vec3 plate = rgb(layout.component<engine::Image>(path).color);
    // Six pixels beyond the edge the plate's colour must have ended; together with the samples
    // inside, this pins the drawn button to its rectangle from both sides.
    EXPECT_GT(distance(pic.at(b.x - 6, b.y + b.h * 0.5f), plate), 0.2f) << path << ": left of it";
    EXPECT_GT(distance(pic.at(b.x + b.w + 6, b.y + b.h * 0.5f), plate), 0.2f) << path << ": right of it";
  }
  const engine::ScreenRect panel = rect("/Canvas/SettingPanel");
  // The sample is near the panel's lower left corner, as y grows downward, away from the buttons
  // that lie on the panel.
  EXPECT_LT(distance(pic.at(panel.x + 8, panel.y + panel.h - 8),
                     rgb(layout.component<engine::Image>("/Canvas/SettingPanel").color)),
            0.05f)
      << "the panel the click opened";
}

TEST_F(WindowGameTest, AGunfightWithTheGunButtonAndTheMouse) {
  // Where GUN and the health bar are, from the scene itself.
  Harness layout;
  // The level is set before the scene is loaded, in the same order as in the game's script below,
  // so that the rectangles come from the scene in the same state.
  layout.set_store("Levelnumber", 0);
  layout.load("Scene1");
  const engine::ScreenRect gun = *engine::screen_rect(layout.object("/HUD/Controls/AimButton/Lock"), 1280, 720);
  const engine::ScreenRect bar = *engine::screen_rect(layout.object("/HUD/HealthBar"), 1280, 720);

  // A guard 10 m ahead of the hero on the airport's apron: a click on GUN,
  // then the left button held on the view until he falls.
  const std::string at = std::to_string(gun.center().x) + " " + std::to_string(gun.center().y);
  // A button that is not interactable takes no press, so the script makes Lock interactable before
  // clicking it. The waits between the steps give the rifle time to come up and the guard time to
  // fall. Of the 15 answers, number 9 tells whether the aiming controller is active and number 13
  // is the guard's health.
  const Result r = play(
      "store set Levelnumber 0\nload Scene1\nrun 0.5\nteleport /3rdPersonController 175 0.05 -402.5\n"
      "set /HUD/Controls/AimButton/Lock:Button.interactable true\nspawn gunman_guard 175 0 -392.5 180\nrun 0.3\n"
      "click " + at + "\nrun 2.6\nactive /3rdPersonController/FPSControler\n"
      "mouse down 760 300\nrun 3.4\nmouse up 760 300\nget /Guard:EnemyFunctions.health\n"
      "screenshot fight.png\n",
      // 20 frames a second: the city is costly to draw, and the fight plays the same.
      "--frame-time 0.05");
  ASSERT_EQ(r.code, 0) << r.errors;
  ASSERT_EQ(r.answers.size(), 15u) << r.errors;
  EXPECT_EQ(r.answers[9], "ok true") << "the click on GUN raised the rifle";
  // Checked before the number is read, since std::stoi would throw on the text of an error answer;
  // substr(3) then drops the "ok " in front.
  ASSERT_EQ(r.answers[13].rfind("ok ", 0), 0u);
  EXPECT_LE(std::stoi(r.answers[13].substr(3)), 0) << "the held button shot him down";

  const Picture pic = read_png(dir / "fight.png");
  ASSERT_EQ(pic.width, 1280);
  // The sight's ticks, white, round the middle of the screen.
  EXPECT_GT(pic.at(640 - 14, 360).r, 0.85f);
  EXPECT_GT(pic.at(640, 360 + 14).g, 0.85f);
  // The full health bar: green to its right end.
  const glm::vec3 full = pic.at(bar.x + bar.w - 6, bar.y + bar.h / 2);
  EXPECT_GT(full.g, full.r + 0.3f);
}

TEST_F(WindowGameTest, WithoutADisplayItSaysHowToRunAndFails) {
  // With both display variables and the driver choice taken out of the environment, SDL has no
  // screen to open. The sound driver stays set, so the missing display is the one thing that can
  // stop the start.
  const Result r = play("scene\n", "", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy");
  EXPECT_NE(r.code, 0);
  // Even the plain scene command goes unanswered, which shows that the game gives up before it
  // begins the script.
  EXPECT_TRUE(r.answers.empty());
  const auto errors = lines_of(r.errors);
  // One line exactly: the user is to see the advice and not a trail of driver messages.
  ASSERT_EQ(errors.size(), 1u) << r.errors;
  EXPECT_NE(errors[0].find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("--headless"), std::string::npos) << errors[0];
}

// A scene of its own: a camera that sees a red box on blue, with both
// image effects, the screenshot key, and a greyed-out button.
constexpr const char* kStudio = R"({ "format": 1, "objects": [
  { "name": "Cam", "position": [0, 0, -5], "components": [
    { "type": "Camera", "clearColor": [0.1, 0.2, 0.9, 1] },
    { "type": "GrayscaleEffect", "amount": 0 },
    { "type": "MotionBlurEffect", "amount": 0 } ] },
  { "name": "Sun", "rotation": [0, 0, 0], "components": [ { "type": "SunLight", "color": [1, 1, 1, 1], "ambient": [0, 0, 0, 1] } ] },
  { "name": "Box", "components": [ { "type": "Shape", "size": [2, 2, 0.5], "color": [0.9, 0.1, 0.1, 1] } ] },
  { "name": "Keys", "components": [ { "type": "TakeScreenshot" } ] },
  { "name": "Canvas", "rect": { "anchor": "stretch", "pos": [0, 0], "size": [0, 0] }, "children": [
    { "name": "On", "rect": { "anchor": "top_left", "pos": [20, 20], "size": [200, 60] },
      "components": [ { "type": "Image", "color": [0.1, 0.8, 0.2, 1] }, { "type": "Button" } ] },
    { "name": "Off", "rect": { "anchor": "top_left", "pos": [20, 100], "size": [200, 60] },
      "components": [ { "type": "Image", "color": [0.1, 0.8, 0.2, 1] }, { "type": "Button", "interactable": false } ] }
  ] }
] })";

class StudioTest : public WindowGameTest {
 protected:
  void SetUp() override {
    // The base class makes the scratch folder, so it has to run before anything is written below
    // `dir`.
    WindowGameTest::SetUp();
    fs::create_directories(dir / "content/scenes");
    std::ofstream(dir / "content/build.json") << R"({ "format": 1, "scenes": ["Studio"] })";
    std::ofstream(dir / "content/scenes/Studio.json") << kStudio;
  }
  // The relative path works because play() starts the game from inside the scratch folder.
  Result play_studio(const std::string& script) { return play(script, "--content content"); }
};

TEST_F(StudioTest, ImageEffectsAreRealPassesOverTheCamerasPicture) {
  // The plain picture comes first, with both effects at 0, as the measure for the others. Grey is
  // switched off again before the blur is switched on, so that the trail keeps its colours. The
  // box is moved out of sight rather than hidden, and one frame later its trail must still be
  // there.
  const Result r = play_studio(
      "frames 2\nscreenshot plain.png\n"
      "set /Cam:GrayscaleEffect.amount 1\nframes 1\nscreenshot grey.png\nset /Cam:GrayscaleEffect.amount 0\n"
      "set /Cam:MotionBlurEffect.amount 0.8\nframes 3\nteleport /Box 0 50 0\nframes 1\nscreenshot ghost.png\n"
      "frames 40\nscreenshot gone.png\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  const Picture plain = read_png(dir / "plain.png"), grey = read_png(dir / "grey.png"),
                ghost = read_png(dir / "ghost.png"), gone = read_png(dir / "gone.png");
  // The camera looks straight at the box, so the box fills the centre of the 1280x720 picture,
  // while a point 20 rows from the top shows the clear colour.
  const glm::vec3 box = plain.at(640, 360), sky = plain.at(640, 20);
  EXPECT_GT(box.r, 0.5f);
  EXPECT_LT(box.g, 0.2f);
  EXPECT_GT(sky.b, 0.8f);
  const glm::vec3 g = grey.at(640, 360);
  EXPECT_NEAR(g.r, g.g, 0.02f);
  EXPECT_NEAR(g.g, g.b, 0.02f);
  // These are the usual luma weights for red, green and blue. They are applied to the box as it
  // was drawn in the plain picture, since light changes its colour from the one in the scene. For
  // an unlit (0.9, 0.1, 0.1) the grey would be 0.269 + 0.059 + 0.011 = 0.339.
  EXPECT_NEAR(g.r, 0.299f * box.r + 0.587f * box.g + 0.114f * box.b, 0.03f);
  // Blurred, the box leaves a fading trail where it was.
  const glm::vec3 trail = ghost.at(640, 360);
  // One frame after the box has left, the centre must be a mix: still red from the box, with some
  // of the sky's blue.
  EXPECT_GT(trail.r, 0.4f);
  EXPECT_GT(trail.b, 0.1f);
  // After forty more frames the old picture must have faded out completely, so the blur may not
  // leave a lasting stain.
  EXPECT_LT(distance(gone.at(640, 360), sky), 0.05f);
}

TEST_F(StudioTest, F9AndTheScreenshotCommandSaveTheSameFrame) {
  // The tap is handled in the frame that follows it. No frame runs between that one and the
  // screenshot command, so both files must show the same picture.
  const Result r = play_studio("frames 2\nkey tap f9\nframes 1\nscreenshot manual.png\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  ASSERT_TRUE(fs::exists(dir / "screenshot1.png"));
  const Picture key = read_png(dir / "screenshot1.png"), manual = read_png(dir / "manual.png");
  EXPECT_EQ(key.width, 1280);
  // Compared byte for byte: two ways of saving one frame leave no room for a tolerance.
  EXPECT_EQ(key.rgb, manual.rgb);
  // The unusable button is drawn greyed out beside the usable one.
  const glm::vec3 on = key.at(40, 50), off = key.at(40, 130);
  // "On" covers y 20 to 80 and "Off" y 100 to 160, so rows 50 and 130 are their middles. Column 40
  // is 20 pixels inside the left edge of both.
  EXPECT_LT(distance(on, {0.1f, 0.8f, 0.2f}), 0.05f);
  EXPECT_GT(distance(off, on), 0.25f);
  // The gap between green and red serves as a measure of colourfulness. The usable plate has about
  // 0.8 - 0.1 = 0.7, so the greyed one must stay below about 0.42.
  EXPECT_LT(std::abs(off.g - off.r), std::abs(on.g - on.r) * 0.6f) << "less colourful";
}

TEST_F(StudioTest, TheWindowFollowsItsSizeAndTheUiItsAnchors) {
  const Result r = play_studio("window 800 800\nframes 2\nscreenshot square.png\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  const Picture pic = read_png(dir / "square.png");
  ASSERT_EQ(pic.width, 800);
  ASSERT_EQ(pic.height, 800);
  // The canvas scales by 800/1280; the top-left button keeps its corner.
  const float s = 800.0f / 1280.0f;
  // With s = 0.625 the corner at 20 lands on 12.5 and the width of 200 becomes 125, so the plate
  // ends at 137.5. The first sample, at x 22.5 and y 31.25, is inside; the second, at x 143.75, is
  // about 6 pixels past the right edge.
  EXPECT_LT(distance(pic.at(20 * s + 10, 20 * s + 30 * s), {0.1f, 0.8f, 0.2f}), 0.05f);
  EXPECT_GT(distance(pic.at(20 * s + 210 * s, 20 * s + 30 * s), {0.1f, 0.8f, 0.2f}), 0.2f);
}

// A small town seen from above a street: ground, houses, a tree, a post, a
// see-through pond, a button in the corner. `still`: its shapes are marked
// as still geometry, which the view merges; else each is drawn on its own.
std::string town(bool still) {
  return std::string(R"({ "format": 1, "objects": [
  { "name": "Cam", "position": [0, 7, -22], "rotation": [14, 0, 0],
    "components": [ { "type": "Camera", "clearColor": [0.6, 0.75, 0.9, 1], "farClip": 700, "fogEnd": 450 } ] },
  { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "SunLight" } ] },
  { "name": "Town", )") +
         (still ? R"("components": [ { "type": "StaticGeometry" } ], )" : "") + R"("children": [
    { "name": "Ground", "components": [ { "type": "Shape", "shape": "plane", "size": [80, 1, 80], "color": [0.45, 0.45, 0.42, 1] } ] },
    { "name": "Street", "position": [0, 0.02, 0], "components": [ { "type": "Shape", "shape": "plane", "size": [10, 1, 80], "color": [0.2, 0.2, 0.22, 1] } ] },
    { "name": "Red", "position": [-9, 0, 4], "components": [ { "type": "Shape", "size": [5, 6, 5], "center": [0, 3, 0], "color": [0.85, 0.15, 0.1, 1] } ] },
    { "name": "Blue", "position": [9, 0, 10], "rotation": [0, 20, 0], "components": [ { "type": "Shape", "size": [6, 10, 6], "center": [0, 5, 0], "color": [0.2, 0.35, 0.8, 1] } ] },
    { "name": "Tree", "position": [-6, 0, -6], "components": [
      { "type": "Shape", "shape": "cylinder", "size": [0.5, 3, 0.5], "center": [0, 1.5, 0], "color": [0.45, 0.32, 0.2, 1] },
      { "type": "Shape", "shape": "sphere", "size": [3.5, 3, 3.5], "center": [0, 4, 0], "color": [0.22, 0.5, 0.2, 1] } ] },
    { "name": "Roof", "position": [9, 10, 10], "rotation": [0, 20, 0], "components": [ { "type": "Shape", "shape": "wedge", "size": [6, 2, 6], "center": [0, 1, 0] } ] },
    { "name": "Pond", "position": [4, 0.1, -8], "components": [ { "type": "Shape", "shape": "sphere", "size": [4, 0.4, 4], "color": [0.2, 0.5, 0.85, 0.6] } ] }
  ] },
  { "name": "Canvas", "rect": { "anchor": "stretch", "pos": [0, 0], "size": [0, 0] }, "children": [
    { "name": "Plate", "rect": { "anchor": "top_left", "pos": [20, 20], "size": [200, 60] },
      "components": [ { "type": "Image", "color": [0.1, 0.8, 0.2, 1] } ] } ] }
] })";
}

class TownTest : public WindowGameTest {
 protected:
  void SetUp() override {
    WindowGameTest::SetUp();
    fs::create_directories(dir / "content/scenes");
    // A script that loads nothing starts in the first scene listed, so Town has to come before
    // MovingTown: several tests below count on finding the still town without a load.
    std::ofstream(dir / "content/build.json") << R"({ "format": 1, "scenes": ["Town", "MovingTown"] })";
    std::ofstream(dir / "content/scenes/Town.json") << town(true);
    std::ofstream(dir / "content/scenes/MovingTown.json") << town(false);
  }
  Result play_town(const std::string& script) { return play(script, "--content content"); }
  // How far two pictures are apart: the mean difference and the share of
  // pixels off by more than `much` (0..1 per channel).
  struct Apart {
    float mean = 0, share = 0;
  };
  // A pixel counts as off by its worst channel, while the mean is taken over the three channels. A
  // pixel that differs by (30, 0, 0) is off by 30 / 255 = 0.118, so it counts at a limit of 0.1,
  // yet it adds just 0.039 to the sum for the mean. Small shifts over the whole picture and strong
  // errors in a few places are so told apart.
  static Apart apart(const Picture& a, const Picture& b, float much) {
    Apart d;
    const std::size_t n = std::min(a.rgb.size(), b.rgb.size());
    std::size_t off = 0;
    for (std::size_t i = 0; i < n; i += 3) {
      float worst = 0;
      for (int k = 0; k < 3; ++k) {
        const float v = std::abs(a.rgb[i + k] - b.rgb[i + k]) / 255.0f;
        d.mean += v / 3.0f;
        worst = std::max(worst, v);
      }
      off += worst > much;
    }
    d.mean /= static_cast<float>(n / 3);
    d.share = static_cast<float>(off) / static_cast<float>(n / 3);
    return d;
  }
  // Every second pixel is looked at in both directions, a quarter of the picture, so a count of
  // 500 stands for about 2000 pixels.
  static int count(const Picture& p, glm::vec3 colour, float within) {
    int n = 0;
    for (int y = 0; y < p.height; y += 2)
      for (int x = 0; x < p.width; x += 2) n += distance(p.at(x, y), colour) < within;
    return n;
  }
};

TEST_F(TownTest, StillGeometryLooksAsItWouldMoving) {
  // Two separate runs of the game, so neither picture can inherit anything the view built for the
  // other scene.
  const Result still = play_town("frames 3\nscreenshot still.png\n");
  const Result moving = play_town("load MovingTown\nframes 3\nscreenshot moving.png\n");
  ASSERT_EQ(still.code, 0) << still.errors;
  ASSERT_EQ(moving.code, 0) << moving.errors;
  const Picture a = read_png(dir / "still.png"), b = read_png(dir / "moving.png");
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  // Two blank pictures would also be equal; this makes sure that there is a town to compare.
  EXPECT_GT(count(a, {0.85f, 0.15f, 0.1f}, 0.35f), 500) << "the red house is in the picture";
  const Apart d = apart(a, b, 0.05f);
  EXPECT_LT(d.mean, 0.004f) << "merged, the town looks the same";
  // Of the 921600 pixels in a 1280x720 picture, 0.3% is about 2760, enough for edges that fall a
  // little differently once the shapes are merged.
  EXPECT_LT(d.share, 0.003f) << "all but a few edge pixels";
}

TEST_F(TownTest, AStillShapeThatMovesOrHidesIsSeenSoAsItIsNow) {
  // Both changes are made to shapes inside the still geometry after it has been drawn. The view
  // has to notice them by itself, as nothing in the script tells it to build anything again.
  const Result r = play_town(
      "frames 3\nscreenshot before.png\nteleport /Town/Red 20 0 4\nframes 10\nscreenshot moved.png\n"
      "set /Town/Blue:Shape.color [1, 1, 0, 1]\nframes 10\nscreenshot yellow.png\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  const Picture before = read_png(dir / "before.png"), moved = read_png(dir / "moved.png"),
                yellow = read_png(dir / "yellow.png");
  const glm::vec3 red{0.85f, 0.15f, 0.1f};
  const int was = count(before, red, 0.35f);
  // The zero expected later means nothing unless the house was clearly visible at first.
  ASSERT_GT(was, 500);
  // Moved 29 m to the right: out of the left half of the picture, into the right.
  int left_before = 0, left_after = 0, right_after = 0;
  // The red is counted by halves of the picture, since a count over the whole would not tell a
  // house that moved from one drawn in both places.
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      left_before += x < 640 && distance(before.at(x, y), red) < 0.35f;
      left_after += x < 640 && distance(moved.at(x, y), red) < 0.35f;
      right_after += x >= 640 && distance(moved.at(x, y), red) < 0.35f;
    }
  EXPECT_GT(left_before, 500);
  // Exactly zero: one red sample left behind would mean that the old merged shape is still drawn.
  EXPECT_EQ(left_after, 0) << "nothing left where it stood";
  EXPECT_GT(right_after, 200) << "and there where it stands now";
  EXPECT_GT(count(yellow, {1, 1, 0}, 0.45f), 500) << "the blue house repainted";
}

TEST_F(TownTest, AtASmallerShareTheTownIsStretchedAndTheUiStaysSharp) {
  // The answers are frames, screenshot, resolution, frames, screenshot, resolution. The third
  // comes before a frame has been drawn at the new share, so it still reports 1.0, and the last
  // one reports 0.6.
  const Result r = play_town("frames 3\nscreenshot full.png\nresolution 0.6\nframes 3\nscreenshot small.png\nresolution\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  ASSERT_EQ(r.answers.size(), 6u);
  EXPECT_EQ(r.answers[2], R"(ok {"auto":false,"share":1.0})") << "the share of the frame drawn before it";
  EXPECT_EQ(r.answers[5], R"(ok {"auto":false,"share":0.6})");
  const Picture full = read_png(dir / "full.png"), small = read_png(dir / "small.png");
  ASSERT_EQ(small.width, 1280);
  ASSERT_EQ(small.height, 720);
  const Apart d = apart(full, small, 0.1f);
  // The two bounds work together: below 0.03 it is still the same picture, and above 0 proves that
  // the smaller share took effect at all.
  EXPECT_LT(d.mean, 0.03f) << "the same town, a little softer";
  EXPECT_GT(d.mean, 0.0f) << "drawn smaller";
  // The plate's edges are as sharp as at full size: its first column inside
  // is its colour, the one just outside is the town's.
  for (const Picture* p : {&full, &small}) {
    // The plate starts at x 20 and is 200 wide, and at 1280x720 the canvas is not scaled, so it
    // fills columns 20 to 219. Column 19 must already be the town, which would fail if the UI were
    // stretched along with the 3D picture.
    EXPECT_LT(distance(p->at(20, 50), {0.1f, 0.8f, 0.2f}), 0.02f);
    EXPECT_GT(distance(p->at(19, 50), {0.1f, 0.8f, 0.2f}), 0.2f);
    EXPECT_LT(distance(p->at(219, 50), {0.1f, 0.8f, 0.2f}), 0.02f);
  }
}

// A menu's backdrop, a plain colour over the whole screen drawn first, is
// folded into the 3D picture's colours; it must look as if it were blended
// over the picture, with the fog, the see-through pond and the sky, drawn
// straight into the window or at a smaller share.
TEST_F(TownTest, ABackdropFoldedIntoThePictureLooksAsIfBlendedOverIt) {
  // This must match the text that town() produces character for character, because it is searched
  // for there to find the place for the extra children.
  const std::string canvas = R"("name": "Canvas", "rect": { "anchor": "stretch", "pos": [0, 0], "size": [0, 0] }, "children": [)";
  const std::string backdrop = R"(
    { "name": "Backdrop", "rect": { "anchor": "stretch", "pos": [0, 0], "size": [0, 0] },
      "components": [ { "type": "Image", "color": [0.06, 0.05, 0.09, 0.45] } ] },)";
  // Anything drawn before the backdrop, an invisible picture too, leaves it to the UI's blending.
  const std::string first = R"(
    { "name": "Nothing", "rect": { "anchor": "top_left", "pos": [0, 0], "size": [4, 4] },
      "components": [ { "type": "Image", "color": [1, 1, 1, 0] } ] },)";
  // The extra text goes in directly after the opening bracket of the canvas's children, so it
  // comes before the plate and is drawn first. That is also why the pieces above end in a comma.
  auto with = [&](const std::string& extra) {
    std::string scene = town(true);
    const std::size_t at = scene.find(canvas);
    EXPECT_NE(at, std::string::npos);
    return scene.insert(at + canvas.size(), extra);
  };
  // This replaces the scene list written by SetUp, so the game of this test knows just the two
  // variants made here.
  std::ofstream(dir / "content/build.json") << R"({ "format": 1, "scenes": ["Folded", "Blended"] })";
  std::ofstream(dir / "content/scenes/Folded.json") << with(backdrop);
  std::ofstream(dir / "content/scenes/Blended.json") << with(first + backdrop);
  // Both scenes are taken at full and at 0.6 share within one run. The share is put back to 1 for
  // the second scene, which would otherwise begin with the 0.6 left from the first.
  const Result r = play_town(
      "load Folded\nframes 3\nscreenshot folded.png\nresolution 0.6\nframes 3\nscreenshot folded_small.png\n"
      "load Blended\nresolution 1\nframes 3\nscreenshot blended.png\nresolution 0.6\nframes 3\nscreenshot blended_small.png\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  const Picture folded = read_png(dir / "folded.png"), blended = read_png(dir / "blended.png");
  const Picture folded_small = read_png(dir / "folded_small.png"), blended_small = read_png(dir / "blended_small.png");
  // The backdrop's opacity is 0.45, so 55% of the house shows through: red 0.85 * 0.55 + 0.06 *
  // 0.45 = 0.49, and in the same way 0.105 for green and 0.096 for blue. It shows that the picture
  // used as the measure really has its backdrop.
  EXPECT_GT(count(blended, {0.85f * 0.55f + 0.06f * 0.45f, 0.15f * 0.55f + 0.05f * 0.45f, 0.1f * 0.55f + 0.09f * 0.45f},
                  0.2f), 500)
      << "the red house, darkened";
  for (const auto& [a, b] : {std::pair{&folded, &blended}, std::pair{&folded_small, &blended_small}}) {
    // The limit lies between two and three steps of an 8-bit channel, so a difference of 2 is
    // taken as rounding and one of 3 counts as off.
    const Apart d = apart(*a, *b, 2.5f / 255.0f);
    EXPECT_LT(d.mean, 0.002f);
    EXPECT_LT(d.share, 0.001f) << "no pixel more than a rounding apart";
  }
  EXPECT_GT(apart(folded, read_png(dir / "folded_small.png"), 0.1f).mean, 0.0f) << "the small one was drawn small";
}

TEST_F(TownTest, TheBreakdownNamesEveryPhaseBesideTheYardstick) {
  // The second and the last answer are the two breakdowns, one before the display is switched on
  // and one after it.
  const Result r = play_town("frames 3\nbreakdown\nbreakdown show\nframes 5\nscreenshot shown.png\nbreakdown\n");
  ASSERT_EQ(r.code, 0) << r.errors;
  ASSERT_EQ(r.answers.size(), 6u) << r.errors;
  for (int i : {1, 5}) {
    ASSERT_EQ(r.answers[i].rfind("ok ", 0), 0u) << r.answers[i];
    const auto b = nlohmann::json::parse(r.answers[i].substr(3));
    std::set<std::string> phases;
    for (const auto& [name, ms] : b["phases"].items()) {
      phases.insert(name);
      EXPECT_GE(ms.get<double>(), 0.0) << name;
    }
    // Compared as a whole set, so a phase that is missing and one that is new both fail. Someone
    // who adds a phase to the view has to add its name here.
    EXPECT_EQ(phases, (std::set<std::string>{"events", "engine", "scene walk", "batching", "3D draw", "post passes", "UI",
                                             "swap"}));
    EXPECT_GT(b["frame"].get<double>(), 0.0);
    EXPECT_GT(b["flat"].get<double>(), 0.0);
    EXPECT_GT(b["triangles"].get<int>(), 20) << "the town's triangles";
  }
  // The difference between the two answers comes from "breakdown show": until it is given, the
  // phase times are not marked exact.
  EXPECT_FALSE(nlohmann::json::parse(r.answers[1].substr(3))["exact"].get<bool>());
  EXPECT_TRUE(nlohmann::json::parse(r.answers[5].substr(3))["exact"].get<bool>()) << "shown, the phases are timed exactly";
  // Shown, it is a dark plate in the top right corner, over the sky.
  const Picture shown = read_png(dir / "shown.png");
  // The sky's clear colour (0.6, 0.75, 0.9) has a length of about 1.32, so a value below 0.45 can
  // only be something dark drawn over it.
  EXPECT_LT(glm::length(shown.at(1200, 30)), 0.45f);
}

// Twenty frames a second: the same game and card times in fewer frames to draw.
const std::string kCoarse = "--frame-time 0.05";

// WATCH VIDEO in the real window: a card with a countdown over the garage,
// which takes the presses under it, then the reward, once; interstitials
// only with the setting, as a card the close button ends.
std::string glide_scene(bool riding) {
  // Runner has neither gravity nor drag, and its collider is a trigger, so a velocity given once
  // stays steady. With `riding`, a second camera on Runner becomes active and its higher depth
  // puts its view over that of the still one. Both cameras are at height 2 and z -14, and Post is
  // the fixed mark that the riding one sees go by.
  return std::string(R"({ "format": 1, "objects": [
  { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "SunLight" } ] },
  { "name": "Still", "position": [0, 2, -14], "components": [ { "type": "Camera", "clearColor": [0.6, 0.75, 0.9, 1] } ] },
  { "name": "Post", "position": [0, 1, 0], "components": [ { "type": "Shape", "size": [0.6, 2, 0.6], "color": [0.9, 0.1, 0.9, 1] } ] },
  { "name": "Runner", "position": [-5, 1, 0], "components": [
    { "type": "Rigidbody", "useGravity": false, "drag": 0, "angularDrag": 0 }, { "type": "BoxCollider", "isTrigger": true },
    { "type": "Shape", "size": [1, 1, 1], "color": [0.1, 0.9, 0.9, 1] } ],
    "children": [ { "name": "Rider", "active": )") +
         (riding ? "true" : "false") + R"(, "position": [0, 1, -14],
      "components": [ { "type": "Camera", "depth": 1, "clearColor": [0.6, 0.75, 0.9, 1] } ] } ] }
] })";
}

class GlideTest : public WindowGameTest {
 protected:
  void SetUp() override {
    WindowGameTest::SetUp();
    fs::create_directories(dir / "content/scenes");
    std::ofstream(dir / "content/build.json") << R"({ "format": 1, "scenes": ["Glide", "Ride"] })";
    std::ofstream(dir / "content/scenes/Glide.json") << glide_scene(false);
    std::ofstream(dir / "content/scenes/Ride.json") << glide_scene(true);
  }
  // The middle of a colour's pixels across the picture.
  static float middle_x(const Picture& p, glm::vec3 colour) {
    // The columns are averaged over the matching pixels, which gives a position finer than one
    // pixel; a step of a few pixels could not be judged to 30% otherwise. Rows may be skipped, but
    // columns may not, as x is what is measured. A result of -1 means that the colour was not
    // found.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; y += 2)
      for (int x = 0; x < p.width; ++x)
        if (distance(p.at(x, y), colour) < 0.3f) sum += x, ++n;
    return n ? static_cast<float>(sum / n) : -1.0f;
  }
  // How far the colour moves across the picture from each frame to the next.
  std::vector<float> moves(const std::string& scene, glm::vec3 colour) {
    // The velocity is set after the load, because loading makes a new Runner. Three frames pass
    // before the first picture, so the start of the motion is not measured.
    std::string script = "load " + scene + "\nset /Runner:Rigidbody.velocity [3, 0, 0]\nframes 3\n";
    // One picture a frame: twelve of them give the eleven differences that the test expects.
    for (int i = 0; i < 12; ++i) script += "frames 1\nscreenshot g" + std::to_string(i) + ".png\n";
    const Result r = play(script, "--content content");
    EXPECT_EQ(r.code, 0) << r.errors;
    std::vector<float> out;
    float last = -1;
    for (int i = 0; i < 12; ++i) {
      const float x = middle_x(read_png(dir / ("g" + std::to_string(i) + ".png")), colour);
      EXPECT_GE(x, 0.0f) << "frame " << i;
      // The first picture has no predecessor, so it just sets the starting point.
      if (i > 0) out.push_back(x - last);
      last = x;
    }
    return out;
  }
};

// Physics steps come 50 times a second and frames 60: a body at a steady
// speed, drawn where its last step left it, would stand still on one frame
// in six and jump on the next. Drawn between its steps it glides the same
// distance every frame, seen from a still camera; and the world glides past
// a camera that rides on a moving body.
TEST_F(GlideTest, AMovingBodyAndTheWorldPastARidingCameraMoveEvenlyEveryFrame) {
  struct Case {
    const char* scene;
    glm::vec3 colour;  // what is followed across the picture
    float sign;        // the way it goes
  };
  // The riding camera travels to the right, so the post drifts left across its picture, hence the
  // sign of -1.
  for (const Case& c : {Case{"Glide", {0.1f, 0.9f, 0.9f}, 1.0f}, Case{"Ride", {0.9f, 0.1f, 0.9f}, -1.0f}}) {
    SCOPED_TRACE(c.scene);
    const std::vector<float> m = moves(c.scene, c.colour);
    ASSERT_EQ(m.size(), 11u);
    float mean = 0;
    for (float d : m) mean += d / static_cast<float>(m.size());
    // Without a lower bound, a body that does not move at all would pass as perfectly even.
    EXPECT_GT(mean * c.sign, 1.5f) << "it moves across the picture";
    // At 3 m/s a step of 1/50 s covers 0.06 m and a frame of 1/60 s covers 0.05 m. Drawn at its
    // last step, the body would move 0.06 on five frames and 0 on the sixth; the 0.06 lies within
    // the 30%, but the 0 is off by the whole mean and fails.
    for (float d : m) EXPECT_NEAR(d, mean, 0.3f * std::abs(mean)) << "no frame stands still or jumps";
  }
}

TEST_F(WindowGameTest, TheRewardedCardPaysOnceAfterItsCountdownAndInterstitialsNeedTheirSetting) {
  Harness layout;
  layout.load("Garage");
  // The script takes coordinates as text, so the centre of a button is returned ready to follow
  // "click ".
  auto centre = [&](const std::string& path) {
    const glm::vec2 c = engine::screen_rect(layout.object(path), 1280, 720)->center();
    return std::to_string(c.x) + " " + std::to_string(c.y);
  };
  // The card opens at the first click. After 2 and 2.9 seconds it has run for 4.9 and nothing may
  // be paid; 0.2 more take it past 5. The 6 seconds after that outlast a second countdown, so a
  // video queued by the click under the card would show up as another 500.
  const Result r = play("load Garage\nrun 1.5\nclick " + centre("/Canvas/Watchvideo") +
                        "\nrun 2\nscreenshot card.png\nclick " + centre("/Canvas/Back") + "\nclick " +
                        centre("/Canvas/Watchvideo") + "\nrun 2.9\nstore get TotalCash\nscene\nrun 0.2\n"
                        "store get TotalCash\nrun 6\nstore get TotalCash\nscreenshot after.png\n",
                        kCoarse);
  ASSERT_EQ(r.code, 0) << r.errors;
  ASSERT_EQ(r.answers.size(), 15u) << r.errors;
  EXPECT_EQ(r.answers[8], "ok 0") << "not before the countdown has run";
  EXPECT_EQ(r.answers[9], "ok \"Garage\"") << "BACK under the card was not pressed";
  EXPECT_EQ(r.answers[11], "ok 500");
  EXPECT_EQ(r.answers[13], "ok 500") << "once, though WATCH VIDEO was pressed again under the card";
  // The button's plate, darkened under the card and itself again once it has gone.
  const Picture card = read_png(dir / "card.png"), after = read_png(dir / "after.png");
  const engine::ScreenRect watch = *engine::screen_rect(layout.object("/Canvas/Watchvideo"), 1280, 720);
  const glm::vec3 plate = rgb(layout.component<engine::Image>("/Canvas/Watchvideo").color);
  // The sample is 8 pixels inside the left edge of the button, beside its label, so it compares
  // plate with plate.
  EXPECT_GT(distance(card.at(watch.x + 8, watch.y + watch.h / 2), plate), 0.3f) << "under the card";
  EXPECT_LT(distance(after.at(watch.x + 8, watch.y + watch.h / 2), plate), 0.08f) << "the card has gone";
  const auto panel = engine::view::AdCard::panel(1280, 720);
  EXPECT_LT(distance(card.at(panel.x + 6, panel.y + 6), {0.10f, 0.10f, 0.14f}), 0.03f) << "the card's panel";

  // The garage's BACK asks for an interstitial: nothing shows without the setting, a card with it.
  std::ofstream(dir / "ads.json") << R"({ "interstitial_ads": true })";
  // The same steps serve both runs, and the scene command comes last in them, so it is the final
  // answer of the first run and number 5 of the second, where more commands follow.
  auto script = [&](const std::string& shot) {
    return "load Garage\nrun 1.5\nclick " + centre("/Canvas/Back") + "\nrun 3.6\nscreenshot " + shot + "\nscene\n";
  };
  const auto close = engine::view::AdCard::close_button(1280, 720);
  const std::string close_at = std::to_string(close.x + close.w / 2) + " " + std::to_string(close.y + close.h / 2);
  // The settings file already lies in the folder but is not named in the arguments, so this run
  // shows the default.
  const Result off = play(script("plain.png"), kCoarse);
  // This run writes card.png again. The rewarded card's picture of that name was read into memory
  // before, so the checks above do not depend on the file.
  const Result on = play(script("card.png") + "click " + close_at + "\nrun 0.2\nscreenshot closed.png\n",
                         kCoarse + " --settings ads.json");
  ASSERT_EQ(off.code, 0) << off.errors;
  ASSERT_EQ(on.code, 0) << on.errors;
  EXPECT_EQ(off.answers.back(), "ok \"MainMenu\"");
  // The scene has changed although nobody has closed the card yet.
  EXPECT_EQ(on.answers[5], "ok \"MainMenu\"") << "the card does not hold up the screens";
  Harness menu;
  menu.load("MainMenu");
  const engine::ScreenRect garage = *engine::screen_rect(menu.object("/Canvas/Garage"), 1280, 720);
  const glm::vec3 garage_plate = rgb(menu.component<engine::Image>("/Canvas/Garage").color);
  const Picture plain = read_png(dir / "plain.png"), with_card = read_png(dir / "card.png"),
                closed = read_png(dir / "closed.png");
  EXPECT_LT(distance(plain.at(garage.x + 6, garage.y + garage.h / 2), garage_plate), 0.08f) << "no card by default";
  // The button of the menu lies under the card, so its plate looks different while the card is up
  // and has its own colour again after the close button was clicked.
  EXPECT_GT(distance(with_card.at(garage.x + 6, garage.y + garage.h / 2), garage_plate), 0.3f) << "the card is up";
  EXPECT_LT(distance(closed.at(garage.x + 6, garage.y + garage.h / 2), garage_plate), 0.08f) << "closed by its button";
}

// ---- the ad card, without a window ------------------------------------------

TEST(AdCardTest, ARewardedVideoGrantsItsRewardOnceAtFiveSecondsAndTakesEveryPress) {
  engine::AdService ads;
  int rewards = 0;
  ads.set_reward_callback([&] { ++rewards; });
  engine::view::AdCard card(ads);
  // The service decides whether an ad is shown and hands its kind to the card; the card reports
  // back to the service it was built with. This callback closes the loop, as the game's view has
  // to do for itself.
  ads.set_presenter([&](engine::AdKind k) { card.show(k); });
  EXPECT_FALSE(card.press({10, 10}, 1280, 720)) << "no card, no press taken";
  ads.show_rewarded();
  ASSERT_TRUE(card.showing());
  card.tick(2.0);
  ads.show_rewarded();  // again while it plays: the same video
  // The video lasts 5 seconds and 2 have passed, so 3 are left. Had the second request started it
  // afresh, this would read 5.
  EXPECT_NEAR(card.left(), 3.0, 1e-9);
  const auto close = engine::view::AdCard::close_button(1280, 720);
  // The press is taken, so it cannot reach what lies under the card, but it does not end a
  // rewarded video even where an interstitial has its button.
  EXPECT_TRUE(card.press({close.x + 5, close.y + 5}, 1280, 720));
  EXPECT_TRUE(card.showing()) << "a rewarded video has no close button";
  // This brings the clock to 4.9 seconds, just short of the reward; the next 0.2 seconds pass the
  // mark.
  card.tick(2.9);
  EXPECT_EQ(rewards, 0);
  card.tick(0.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(card.showing());
  // Time that goes on after the end must not pay a second time.
  card.tick(10.0);
  EXPECT_EQ(rewards, 1);

  // Not ready: no card and no reward.
  ads.set_ready(false);
  ads.show_rewarded();
  EXPECT_FALSE(card.showing());
}

TEST(AdCardTest, AnInterstitialWaitsForItsCloseButtonAndPaysNothing) {
  engine::AdService ads;
  int rewards = 0;
  ads.set_reward_callback([&] { ++rewards; });
  engine::view::AdCard card(ads);
  // The card is shown directly, without a presenter, since just its own behaviour is of interest
  // here.
  card.show(engine::AdKind::Interstitial);
  // A full minute, far longer than a rewarded video, shows that an interstitial does not close by
  // itself.
  card.tick(60.0);
  EXPECT_TRUE(card.showing());
  EXPECT_TRUE(card.press({640, 600}, 1280, 720));
  EXPECT_TRUE(card.showing()) << "a press beside the button";
  // The button's place depends on the window's size, so the rectangle and the press must use the
  // same one. The other size also shows that the card does not remember the window of the press
  // before.
  const auto close = engine::view::AdCard::close_button(1920, 1080);
  EXPECT_TRUE(card.press({close.x + close.w / 2, close.y + close.h / 2}, 1920, 1080));
  EXPECT_FALSE(card.showing());
  EXPECT_EQ(rewards, 0);
}

// ---- pointers, without a window -----------------------------------------

// Three sound sources count the calls of the buttons' bindings.
constexpr const char* kButtons = R"({ "format": 1, "objects": [
  { "name": "Clicks", "components": [ { "type": "AudioSource" } ] },
  { "name": "Downs", "components": [ { "type": "AudioSource" } ] },
  { "name": "Ups", "components": [ { "type": "AudioSource" } ] },
  { "name": "Level", "components": [ { "type": "Slider", "min": 0, "max": 10 } ], "rect": { "anchor": "bottom", "pos": [0, -50], "size": [400, 40] } },
  { "name": "Play", "rect": { "anchor": "center", "pos": [0, 0], "size": [200, 100] }, "components": [ { "type": "Button",
    "onClick": [ { "call": "/Clicks:AudioSource.play" } ], "onDown": [ { "call": "/Downs:AudioSource.play" } ],
    "onUp": [ { "call": "/Ups:AudioSource.play" } ] } ] },
  { "name": "Cover", "rect": { "anchor": "center", "pos": [100, 0], "size": [200, 100] },
    "components": [ { "type": "Button", "interactable": false, "onClick": [ { "call": "/Ups:AudioSource.stop" } ] } ] }
] })";

class PointerTest : public ::testing::Test {
 protected:
  PointerTest() {
    // Both run after the members are built, so the router already exists when the scene arrives;
    // it has to look up the buttons of the current scene and not those present when it was made.
    h.load_json(kButtons);
    h.frames(1);
  }
  // The buttons' bindings call play() on a source, so its number of plays is the number of times
  // the binding has run.
  int count(const std::string& path) { return h.component<engine::AudioSource>(path).plays(); }
  Harness h;
  engine::view::PointerRouter pointer{h.engine()};
};

TEST_F(PointerTest, APressAndReleaseOnAButtonClicksItAndIsFingerZero) {
  int clicks_heard = 0;
  pointer.set_on_click([&] { ++clicks_heard; });
  // The middle of the 1280x720 screen. Play covers x 540 to 740 and y 310 to 410 around it.
  pointer.down(0, {640, 360});
  // The button's binding runs within the call itself, while the touch becomes visible to the game
  // with the next frame. That is why no frame is needed here but one is needed before the touch is
  // read.
  EXPECT_EQ(count("/Downs"), 1);
  EXPECT_TRUE(pointer.held(h.component<engine::Button>("/Play")));
  h.frames(1);
  ASSERT_NE(h.engine().input().touch(0), nullptr);
  EXPECT_EQ(h.engine().input().touch(0)->phase, engine::TouchPhase::Began);
  pointer.move(0, {650, 370});
  h.frames(1);
  EXPECT_EQ(h.engine().input().touch(0)->phase, engine::TouchPhase::Moved);
  // The move from (640, 360) to (650, 370), as seen by the frame after it.
  EXPECT_EQ(h.engine().input().touch(0)->delta, glm::vec2(10, 10));
  pointer.up(0, {650, 370});
  EXPECT_EQ(count("/Ups"), 1);
  EXPECT_EQ(count("/Clicks"), 1);
  EXPECT_EQ(clicks_heard, 1);
  h.frames(1);
  // The touch is still there for one frame after the release, so that the game can see it end.
  EXPECT_EQ(h.engine().input().touch(0)->phase, engine::TouchPhase::Ended);
}

TEST_F(PointerTest, AReleaseAwayFromTheButtonIsNoClickButStillItsRelease) {
  // At x 600 the press is on Play and clear of Cover, which begins at 640.
  pointer.down(0, {600, 360});
  pointer.move(0, {100, 100});
  pointer.up(0, {100, 100});
  EXPECT_EQ(count("/Downs"), 1);
  // A button that got the press also gets the release, wherever it happens; otherwise a held
  // control would stay down when the finger slides off it.
  EXPECT_EQ(count("/Ups"), 1);
  EXPECT_EQ(count("/Clicks"), 0);
  // Pressed elsewhere and released on the button: nothing for the button.
  pointer.down(0, {100, 100});
  pointer.up(0, {600, 360});
  EXPECT_EQ(count("/Downs"), 1);
  EXPECT_EQ(count("/Clicks"), 0);
}

TEST_F(PointerTest, TheTopMostUsableButtonTakesThePress) {
  // "Cover" lies over the right half of "Play" but cannot be used.
  pointer.down(0, {700, 360});
  // A button that cannot be used lets the press through to the one below it, so Play is clicked.
  pointer.up(0, {700, 360});
  EXPECT_EQ(count("/Clicks"), 1);
  // Cover spans x 640 to 840 and comes later in the scene, so it lies on top at x 700 once it can
  // be used.
  h.component<engine::Button>("/Cover").interactable = true;
  pointer.down(0, {700, 360});
  pointer.up(0, {700, 360});
  EXPECT_EQ(count("/Clicks"), 1) << "now the cover is on top and takes it";
  h.object("/Play").set_active(false);
  h.object("/Cover").set_active(false);
  pointer.down(0, {600, 360});
  pointer.up(0, {600, 360});
  // The single count is from the very first press: Cover took the second, and the third found both
  // buttons hidden.
  EXPECT_EQ(count("/Downs"), 1) << "hidden buttons take nothing";
}

TEST_F(PointerTest, FingersAreSeparateAndASliderFollowsItsDrag) {
  auto& slider = h.component<engine::Slider>("/Level");
  const engine::ScreenRect r = *engine::screen_rect(slider.object(), 1280, 720);
  pointer.down(3, {r.x + r.w * 0.25f, r.y + r.h / 2});
  // The press alone already sets the value: a quarter of the way along a range of 0 to 10 is 2.5.
  EXPECT_FLOAT_EQ(slider.value, 2.5f);
  pointer.down(0, {640, 360});  // another finger on the button meanwhile
  // The finger is now far below the slider, but the drag goes on and x alone decides: 0.8 of the
  // width gives 8.
  pointer.move(3, {r.x + r.w * 0.8f, r.y + 200});
  EXPECT_FLOAT_EQ(slider.value, 8.0f);
  pointer.move(3, {r.x + r.w + 300, r.y});
  // Past the right end the value stops at the slider's maximum.
  EXPECT_FLOAT_EQ(slider.value, 10.0f);
  pointer.up(3, {r.x + r.w + 300, r.y});
  // The release of finger 3 must not end the press that finger 0 still holds on the button; its
  // click comes with its own release.
  EXPECT_EQ(count("/Clicks"), 0);
  pointer.up(0, {640, 360});
  EXPECT_EQ(count("/Clicks"), 1);
  h.frames(1);
  // Both fingers are already up, but they count until the frame that reports their end is over.
  EXPECT_EQ(h.engine().input().touch_count(), 2) << "both fingers were touches";
}

// ---- sound, without a sound card ----------------------------------------

constexpr int kRate = 8000;

class MixerTest : public ::testing::Test {
 protected:
  MixerTest() {
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Car", "components": [ { "type": "AudioSource", "clip": "engine", "loop": true, "volume": 0.5 } ] },
      { "name": "Gun", "components": [ { "type": "AudioSource", "clip": "shot", "volume": 0.5 } ] },
      { "name": "Odd", "components": [ { "type": "AudioSource", "clip": "kazoo" } ] }
    ] })");
  }
  engine::AudioSource& source(const std::string& path) { return h.component<engine::AudioSource>(path); }
  // n stereo frames: left, right, left, ...
  std::vector<float> mix(int n) {
    // Two samples a frame, so frame i is at 2 * i on the left and 2 * i + 1 on the right.
    std::vector<float> out(2 * static_cast<std::size_t>(n));
    mixer.mix(out.data(), n);
    return out;
  }
  static float peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
  }
  Harness h;
  // The mixer is handed the engine's log, which is where a clip it does not know is reported.
  engine::view::Mixer mixer{kRate, h.engine().log()};
  // A second set of clips made at the mixer's own rate, as the measure for its output. They hold
  // one sample a frame, unlike the stereo mix, so the tests can compare sample by sample.
  const std::map<std::string, engine::view::Clip, std::less<>> clips = engine::view::synthesise_clips(kRate);
};

TEST_F(MixerTest, EveryNamedClipIsMadeAndAudible) {
  for (const char* name : {"engine", "shot", "explosion", "phone", "pickup", "click", "footstep", "impact", "tyres",
                           "ambience", "menu_theme"}) {
    // Asserted first, because at() below would throw for a name that is not there.
    ASSERT_TRUE(clips.count(name)) << name;
    EXPECT_GT(peak(clips.at(name).samples), 0.1f) << name;
    EXPECT_LE(peak(clips.at(name).samples), 1.0f) << name;
  }
}

TEST_F(MixerTest, ASourcePlaysItsClipAtItsVolumeAndPitchUnderTheListenersVolume) {
  source("/Car").pitch = 2.0f;
  source("/Car").play();
  // sync() takes over what the scene's sources are doing and the listener's volume; mix() then
  // renders from that. A play() or stop() on a source is not heard until the next sync.
  mixer.sync(h.engine().scene(), 1.0f);
  const std::vector<float> out = mix(100);
  const auto& hum = clips.at("engine").samples;
  for (int i = 0; i < 100; ++i) {
    // At pitch 2 the clip is read twice as fast, and the source's volume is 0.5: frame 3, for
    // example, is half of the clip's sample 6.
    ASSERT_NEAR(out[2 * i], 0.5f * hum[2 * i], 1e-5f) << i;
    ASSERT_NEAR(out[2 * i + 1], 0.5f * hum[2 * i], 1e-5f) << "the same on the right: it is not spatial";
  }
  mixer.sync(h.engine().scene(), 0.0f);
  EXPECT_EQ(peak(mix(100)), 0.0f) << "sound off silences everything";
}

TEST_F(MixerTest, PlayingAgainRestartsAndStoppingEndsAtOnce) {
  source("/Gun").play();
  mixer.sync(h.engine().scene(), 1.0f);
  // Moves 200 frames into the shot, so that a restart can be told from a voice that simply goes
  // on.
  mix(200);
  source("/Gun").play();
  mixer.sync(h.engine().scene(), 1.0f);
  const std::vector<float> again = mix(50);
  // The output matches the clip from sample 0 again and at the single volume, so the first voice
  // was replaced and not joined by a second one.
  for (int i = 0; i < 50; ++i) ASSERT_NEAR(again[2 * i], 0.5f * clips.at("shot").samples[i], 1e-5f);
  source("/Gun").stop();
  mixer.sync(h.engine().scene(), 1.0f);
  EXPECT_EQ(peak(mix(50)), 0.0f);
  // Silence alone could also be a voice at volume 0; the count shows that it was given up.
  EXPECT_EQ(mixer.voices(), 0u);
}

TEST_F(MixerTest, WhenItsObjectGoesAShotRingsOnAndAHumEnds) {
  source("/Gun").play();
  source("/Car").play();
  mixer.sync(h.engine().scene(), 1.0f);
  mix(100);
  h.object("/Gun").set_active(false);
  h.object("/Car").set_active(false);
  mixer.sync(h.engine().scene(), 1.0f);
  const std::vector<float> rest = mix(100);
  // The shot goes on at sample 100, where the earlier buffer ended, and still at its volume of
  // 0.5. A looping hum would have no end of its own, so it has to stop with its object; a trace of
  // it would break the match.
  for (int i = 0; i < 100; ++i) ASSERT_NEAR(rest[2 * i], 0.5f * clips.at("shot").samples[100 + i], 1e-5f) << "the shot alone";
  // As many frames as the whole clip has, so whatever was left of the shot is over.
  mix(static_cast<int>(clips.at("shot").samples.size()));
  mixer.sync(h.engine().scene(), 1.0f);
  EXPECT_EQ(peak(mix(100)), 0.0f);
}

// A spatial hum heard from the camera: louder on its side, fainter with
// distance, gone beyond its reach.
TEST(MixerPlaceTest, ASpatialSourceIsPannedToItsSideAndFadesWithDistance) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "Eye", "components": [ { "type": "Camera" } ] },
    { "name": "Car", "position": [10, 0, 0], "components": [
      { "type": "AudioSource", "clip": "engine", "loop": true, "spatial": true, "minDistance": 2, "maxDistance": 60 } ] }
  ] })");
  engine::view::Mixer mixer{kRate, h.engine().log()};
  h.component<engine::AudioSource>("/Car").play();
  // Loudness of each side over a stretch of frames.
  auto loudness = [&](glm::vec3 at) {
    h.object("/Car").set_position(at);
    mixer.sync(h.engine().scene(), 1.0f);
    std::vector<float> out(2 * 2000);
    mixer.mix(out.data(), 2000);  // the gains glide over the first buffer
    // The second buffer overwrites the first, so the loudness is measured after the gains have
    // settled.
    mixer.mix(out.data(), 2000);
    glm::vec2 sum(0);
    // Sums the squares of the left and right samples separately; the root of their mean is the
    // loudness of each side. The 2000 frames are a quarter of a second at 8000 a second.
    for (int i = 0; i < 2000; ++i) sum += glm::vec2(out[2 * i] * out[2 * i], out[2 * i + 1] * out[2 * i + 1]);
    return glm::vec2(std::sqrt(sum.x / 2000), std::sqrt(sum.y / 2000));
  };
  // The eye is at the origin and looks along +z, so +x is on its right. The places are tried one
  // after another with the same playing voice, which therefore has to follow its source.
  const glm::vec2 right = loudness({10, 0, 0}), left = loudness({-10, 0, 0}), ahead = loudness({0, 0, 10});
  EXPECT_GT(right.y, 2.0f * right.x) << "on the right";
  EXPECT_GT(left.x, 2.0f * left.y) << "on the left";
  EXPECT_NEAR(ahead.x, ahead.y, 1e-4f) << "straight ahead";
  // Larger than a real loudness can be, so the first distance passes and serves as the measure for
  // the next.
  float last = 1e9f;
  for (float d : {1.0f, 5.0f, 20.0f, 45.0f, 58.0f}) {
    // One side is enough, since a source straight ahead is equally loud on both.
    const float l = loudness({0, 0, d}).x;
    EXPECT_LT(l, last) << "fainter at " << d << " m";
    last = l;
  }
  // The source's maxDistance is 60, so one metre beyond it the result must be exactly 0 and not
  // just faint.
  EXPECT_EQ(loudness({0, 0, 61}), glm::vec2(0)) << "beyond its reach";
}

TEST_F(MixerTest, ManyLoudSourcesStayWithinTheSpeakersRange) {
  std::string objects;
  for (int i = 0; i < 24; ++i)
    objects += std::string(i ? "," : "") + R"({ "name": "Bang)" + std::to_string(i) +
               R"(", "components": [ { "type": "AudioSource", "clip": "explosion", "playOnAwake": true } ] })";
  // This replaces the scene from the fixture with 24 sources that start on their own.
  h.load_json(R"({ "format": 1, "objects": [ )" + objects + " ] }");
  // The sources start by playOnAwake, so the scene needs a frame before the mixer can find them
  // playing.
  h.frames(1);
  mixer.sync(h.engine().scene(), 1.0f);
  // One second of sound, so the loud beginning of the explosions is in it.
  const std::vector<float> out = mix(kRate);
  EXPECT_LE(peak(out), 1.0f);
  // The upper bound alone would be met by turning everything down; the sum of so many blasts must
  // still come out near full strength.
  EXPECT_GT(peak(out), 0.8f) << "and loud";
}

TEST_F(MixerTest, TheMenuThemePlaysOnIntoTheNextScreen) {
  const char* menu = R"({ "format": 1, "objects": [
    { "name": "Music", "components": [ { "type": "AudioSource", "clip": "menu_theme", "loop": true, "playOnAwake": true } ] }
  ] })";
  h.load_json(menu);
  h.frames(1);
  mixer.sync(h.engine().scene(), 1.0f);
  // Plays 3000 frames of the theme, the place from which the next screen has to go on.
  mix(3000);
  // The same objects under another scene name: the source is a new one with the same looping clip,
  // and it would begin at sample 0 if it were treated as a new sound.
  h.load_json(menu, "Next");
  h.frames(1);
  mixer.sync(h.engine().scene(), 1.0f);
  const std::vector<float> out = mix(100);
  const auto& theme = clips.at("menu_theme").samples;
  for (int i = 0; i < 100; ++i) ASSERT_NEAR(out[2 * i], theme[3000 + i], 1e-5f) << "from where it was, not its start";
  // The new source has taken over the old voice; two would play the theme twice over.
  EXPECT_EQ(mixer.voices(), 1u);
}

TEST_F(MixerTest, AnUnknownClipIsOneLogLineAndSilence) {
  source("/Odd").play();
  // The source is met by several syncs in a row, and the clip must be reported at the first of
  // them and not again.
  for (int i = 0; i < 3; ++i) mixer.sync(h.engine().scene(), 1.0f);
  EXPECT_EQ(peak(mix(100)), 0.0f);
  int lines = 0;
  // The clip's name is searched for instead of the full message, so the wording may change; the
  // comparison adds 1 for each line that has it.
  for (const std::string& line : h.engine().log().lines()) lines += line.find("kazoo") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace test
