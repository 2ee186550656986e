// Recordings and their playback: a session played back ends in the state it
// was recorded in, a changed recording does not, a damaged file is refused
// with its line named, and the recordings of autoplayed missions kept in
// tests/data/replays still end as recorded (the game has not changed under
// them; scripts/record_replays.sh makes them again after a wanted change).
#include "tests/support/harness.h"

#include "app/replay.h"
#include "app/state_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace test {
namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Replay, ASessionPlayedBackEndsInTheStateItWasRecordedInAndAChangedOneDoesNot) {
  ContentDir scratch;
  const std::string path = scratch.path() + "/walk.replay";
  std::uint64_t recorded = 0;
  long long frames = 0;
  {
    Harness h;
    h.set_store("Levelnumber", 1);
    h.set_store("TotalCash", 700);
    Recorder recorder(h.engine(), path, "Scene1");
    h.load("Scene1");
    // A walk on the stick, a run, a jump, the camera dragged, the pause menu and back.
    for (const char* line : {"axis pad lefty -1", "frames 50", "key down shift", "frames 30", "key tap space",
                             "frames 30", "key up shift", "axis pad lefty 0", "touch begin 0 900 400",
                             "touch move 0 980 380", "frames 5", "touch end 0", "frames 20"}) {
      const std::string answer = h.cmd(line);
      ASSERT_EQ(answer.rfind("ok", 0), 0u) << line << " -> " << answer;
    }
    recorded = recorder.finish();
    frames = h.engine().clock().frame_count();
    EXPECT_EQ(recorded, state_hash(h.engine()));
  }
  const std::string text = read_text(path);
  EXPECT_NE(text.find("\nstore TotalCash 700\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nscene Scene1\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" key down shift\n"), std::string::npos) << text;

  const ReplayResult back = play_replay(path, SHEIKH_CONTENT_DIR);
  EXPECT_EQ(back.frames, frames);
  EXPECT_EQ(back.scene, "Scene1");
  EXPECT_EQ(back.recorded, recorded);
  EXPECT_EQ(back.hash, recorded);
  EXPECT_TRUE(back.same());

  // The jump left out: the same frames end elsewhere, and the hash says so.
  const std::string changed = std::regex_replace(text, std::regex("\n[0-9]+ key down space\n"), "\n");
  ASSERT_NE(changed, text);
  write_text(path, changed);
  const ReplayResult other = play_replay(path, SHEIKH_CONTENT_DIR);
  EXPECT_EQ(other.frames, frames);
  EXPECT_FALSE(other.same());
}

TEST(Replay, ADamagedRecordingIsRefusedNamingItsLine) {
  ContentDir content;
  content.write("build.json", R"({ "format": 1, "scenes": ["First"] })");
  content.write("scenes/First.json", R"({ "format": 1, "objects": [ { "name": "Marker" } ] })");
  const std::string head = "sheikh-replay 1\nsetting frame_time 0.5\nscene First\n";
  struct Case {
    std::string text, says;
  } cases[] = {
      {"", ":0: not a replay"},
      {"sheikh-replay 2\nscene First\nend 0 0000000000000000\n", ":1: not a replay"},
      {"sheikh-replay 1\nsetting gravity 3\nscene First\n", ":2: unknown setting gravity"},
      {"sheikh-replay 1\nsetting frame_time -1\nscene First\n", ":2: a frame time is a positive number"},
      {"sheikh-replay 1\nstore Levelnumber many\nscene First\n", ":2: expected store KEY VALUE"},
      {"sheikh-replay 1\nstore Levelnumber 3\n", ":2: the replay ends before its scene line"},
      {"sheikh-replay 1\nscene Nowhere\nend 0 0000000000000000\n", ":2: cannot open the scene"},
      {head + "4 key down w\n2 key up w\n", ":5: frames out of order"},
      {head + "soon key down w\n", ":4: expected FRAME INPUT or the end line"},
      {head + "1 press /Marker\n", ":4: no button at /Marker: the game has parted from the recording"},
      {head + "1 slide /Marker 0.5\n", ":4: no slider at /Marker"},
      {head + "1 screen wide 720\n", ":4: expected screen W H"},
      {head + "1 key down w\n", ":4: the replay ends without its end line"},
      {head + "end 3 12ab\n", ":4: expected end FRAMES HASH"},
  };
  const std::string path = content.path() + "/damaged.replay";
  for (const Case& c : cases) {
    write_text(path, c.text);
    try {
      play_replay(path, content.path());
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path + c.says), std::string::npos) << e.what() << "\nfor: " << c.text;
    }
  }
  try {
    play_replay(content.path() + "/missing.replay", content.path());
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot read the replay"), std::string::npos) << e.what();
  }
  // A sound one over the same scene plays to its end.
  write_text(path, head + "2 key down w\nend 4 " + hash_text(0) + "\n");
  const ReplayResult r = play_replay(path, content.path());
  EXPECT_EQ(r.frames, 4);
  EXPECT_NE(r.hash, 0u);
}

std::vector<std::string> kept_replays() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(std::string(SHEIKH_TEST_DATA) + "/replays"))
    if (e.path().extension() == ".replay") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// One test a recording, so that they run side by side.
class KeptReplay : public testing::TestWithParam<std::string> {};

TEST_P(KeptReplay, StillEndsAsRecorded) {
  const ReplayResult r = play_replay(GetParam(), SHEIKH_CONTENT_DIR);
  EXPECT_GT(r.frames, 1000);
  EXPECT_EQ(r.scene.rfind("GameComplete", 0), 0u) << r.scene;
  EXPECT_TRUE(r.same()) << GetParam() << ": state hash " << hash_text(r.hash) << ", recorded " << hash_text(r.recorded)
                        << " (the game plays differently now; if that is wanted, scripts/record_replays.sh "
                           "records the missions again)";
}

INSTANTIATE_TEST_SUITE_P(AutoplayedMissions, KeptReplay, testing::ValuesIn(kept_replays()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fs::path(info.param).stem().string();
                         });

}  // namespace
}  // namespace test
