// The screenshot key: the first free "screenshotN.png" in the working folder.
#include "engine/screen_capture.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace test {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary folder that SetUp makes the working folder, so bare names
// such as "screenshot1.png" resolve there for touch(), the capture callback and fs::exists alike.
class TakeScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing X characters in place, so it needs a writable string, and
    // `pattern` holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "sheikh-shots-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The working folder belongs to the whole process, so it is put back before the temporary one
    // is deleted.
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  // A scene with the key's component, and (when `with_screen`) a screen
  // capture that writes a file for each picture it is asked for.
  void open(bool with_screen) {
    if (with_screen)
      engine::install_screen_capture(h.engine(), [this](const std::string& path) {
        saved.push_back(path);
        // A real file has to appear, because the search for a free name looks at what is in the
        // folder.
        std::ofstream(path) << "picture";
        return true;
      });
    h.load_json(R"({ "format": 1, "objects": [ { "name": "Shots", "components": [ { "type": "TakeScreenshot" } ] } ] })");
  }
  void press_f9() {
    h.cmd("key tap f9");
    h.frames(2);
  }
  static void touch(const std::string& name) { std::ofstream(name) << "old"; }

  Harness h;
  std::vector<std::string> saved;
  fs::path dir_, old_dir_;
};

TEST_F(TakeScreenshotTest, EachPressSavesTheNextCount) {
  open(true);
  h.frames(3);
  EXPECT_TRUE(saved.empty()) << "nothing without the key";
  press_f9();
  press_f9();
  EXPECT_EQ(saved, (std::vector<std::string>{"screenshot1.png", "screenshot2.png"}));
  EXPECT_EQ(h.cmd("get /Shots:TakeScreenshot.screenshotCount"), "ok 2");
  // The key goes down and is not released, so five frames add one picture to the two already
  // saved.
  h.cmd("key down f9");
  h.frames(5);
  EXPECT_EQ(saved.size(), 3u) << "a held key is one press";
}

TEST_F(TakeScreenshotTest, PicturesAlreadyThereAreSkipped) {
  touch("screenshot1.png");
  touch("screenshot2.png");
  // The gap at 3 is filled first, then the next press passes over 4 and lands on 5. The count
  // follows the number in the name, so it reads 5 after only two pictures.
  touch("screenshot4.png");
  open(true);
  press_f9();
  EXPECT_EQ(saved, (std::vector<std::string>{"screenshot3.png"}));
  press_f9();
  EXPECT_EQ(saved.back(), "screenshot5.png");
  EXPECT_EQ(h.cmd("get /Shots:TakeScreenshot.screenshotCount"), "ok 5");
}

TEST_F(TakeScreenshotTest, WithoutAScreenTheKeyOnlyLogs) {
  open(false);
  press_f9();
  EXPECT_TRUE(h.log_contains("no screen to capture for screenshot1.png"));
  EXPECT_FALSE(fs::exists("screenshot1.png"));
}

}  // namespace
}  // namespace test
