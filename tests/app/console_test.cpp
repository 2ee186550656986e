// The automation console, through the real sheikh binary: one answer a
// line, errors that never end the session, and a store that outlives it.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace test {
namespace {

// What one finished run of the binary left behind: its exit code, its stdout split into lines and
// its stderr as one text.
struct Outcome {
  // Stays -1 when the process did not exit normally, which no real exit status can equal, as those
  // run from 0 to 255.
  int exit_code = -1;
  std::vector<std::string> lines;
  std::string err;
};

// Runs sheikh with the arguments, feeding `input` on stdin.
Outcome sheikh(const std::string& args, const std::string& input, const std::string& dir) {
  // Stdin and stderr go through files and only stdout through the pipe, so reading stdout to its
  // end cannot block on the other two. Each call overwrites both files, so calls sharing a folder
  // must run one after another.
  const std::string in_path = dir + "/input.txt", err_path = dir + "/stderr.txt";
  // The temporary stream is closed at the end of this statement, which puts the input on disk
  // before the shell opens it.
  std::ofstream(in_path) << input;
  // The shell splits this string, so arguments and paths must not contain spaces or characters the
  // shell treats specially.
  const std::string command = std::string(SHEIKH_BINARY) + " " + args + " < " + in_path + " 2> " + err_path;
  Outcome run;
  FILE* out = popen(command.c_str(), "r");
  std::array<char, 4096> buf;
  std::string all;
  while (std::fgets(buf.data(), buf.size(), out)) all += buf.data();
  // pclose waits for the process and returns a wait status, not an exit code, hence the decoding
  // on the next line.
  const int status = pclose(out);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(all);
  // getline drops the newline and still returns a last line that lacks one.
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  std::ifstream err(err_path);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  return run;
}

// A content folder with two small scenes, and the arguments to run on it with a store that lives
// in memory only, so progress does not carry over from one run to the next.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    content.write("build.json", R"({ "format": 1, "scenes": ["First", "Second"] })");
    // Holds what the commands need to tell apart: a text with quotes to escape, a button that
    // cannot be pressed, and two objects named Box. A plain /Box means the first, which is
    // inactive, and /Box[1] the second.
    content.write("scenes/First.json", R"({ "format": 1, "objects": [
      { "name": "Canvas", "children": [
        { "name": "Title", "components": [ { "type": "Text", "text": "Hello \"there\"" } ] },
        { "name": "Go", "components": [ { "type": "Button", "interactable": false } ] } ] },
      { "name": "Box", "position": [1, 2, 3], "active": false },
      { "name": "Box", "tag": "Player" } ] })");
    content.write("scenes/Second.json", R"({ "format": 1, "objects": [ { "name": "Marker" } ] })");
  }
  std::string args(const std::string& extra = "") { return "--headless --store :memory: --content " + content.path() + " " + extra; }
  ContentDir content;
};

TEST_F(ConsoleTest, AnswersEveryCommandOnOneLine) {
  // The rows form one session and their order matters. /Box moves from [1,2,3] to [4,5.5,-6]
  // between two pos rows; 30 frames at 60 a second give 0.5 s and "run 1.5" brings the clock to
  // 2.0; loading Second sets it back to 0.0. Errors stand in the middle to show that the next
  // command is still answered.
  const std::vector<std::pair<std::string, std::string>> script = {
      {"scene", "ok \"First\""},
      {"text /Canvas/Title", "ok \"Hello \\\"there\\\"\""},
      {"find Box", "ok \"/Box\""},
      {"with Button", "ok [\"/Canvas/Go\"]"},
      {"exists /Box[1]", "ok true"},
      {"exists /Box[2]", "ok false"},
      {"active /Box", "ok false"},
      {"active /Box[1]", "ok true"},
      {"pos /Box", "ok [1.0,2.0,3.0]"},
      {"teleport /Box 4 5.5 -6", "ok"},
      {"pos /Box", "ok [4.0,5.5,-6.0]"},
      {"turn /Box 0 90 0", "ok"},
      {"angles /Box", "ok [0.0,90.0,0.0]"},
      {"turn /Box 10 -30", "error: expected 3 numbers after the path"},
      {"interactable /Canvas/Go", "ok false"},
      {"press /Canvas/Go", "error: the button on /Canvas/Go is not interactable"},
      {"set /Canvas/Title:Text.text \"Cash = 5\"", "ok"},
      {"get /Canvas/Title:Text.text", "ok \"Cash = 5\""},
      {"enabled /Canvas/Title:Text", "ok true"},
      {"get /Canvas/Title:Text.nope", "error: Text has no field nope"},
      {"frames 30", "ok"},
      {"time", "ok 0.5"},
      {"run 1.5", "ok"},
      {"time", "ok 2.0"},
      {"timescale", "ok 1.0"},
      {"store get TotalCash", "ok 0"},
      {"store set TotalCash 1500", "ok"},
      {"store get TotalCash", "ok 1500"},
      {"ads", "ok {\"interstitial\":0,\"rewarded\":0}"},
      {"ads ready off", "ok"},
      {"ads reward", "ok"},
      {"links", "ok []"},
      {"key tap f9", "ok"},
      {"touch begin 0 100 200", "ok"},
      {"touch move 0 110 200", "ok"},
      {"touch end 0", "ok"},
      {"axis pad leftx -0.5", "ok"},
      {"axis pad leftx", "error: not a number: leftx"},
      {"touch wiggle 0", "error: expected touch begin|move|end"},
      {"bogus", "error: unknown command bogus"},
      {"load Nowhere", "error: there is no scene named \"Nowhere\" in the build"},
      {"load Second", "ok"},
      {"scene", "ok \"Second\""},
      {"time", "ok 0.0"},
      {"log", "ok []"},
      {"quit", "ok"},
      {"scene", ""},  // never answered: the session has ended
  };
  std::string input;
  for (const auto& [command, _] : script) input += command + "\n";
  const Outcome run = sheikh(args(), input, content.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // One answer fewer than commands, because the scene command after quit gets none. This has to
  // stop the test on a mismatch, since the loop below indexes run.lines by the script's positions.
  ASSERT_EQ(run.lines.size(), script.size() - 1) << run.err;
  for (std::size_t i = 0; i + 1 < script.size(); ++i) EXPECT_EQ(run.lines[i], script[i].second) << script[i].first;
}

TEST_F(ConsoleTest, EndOfInputExitsCleanlyAndScriptsWork) {
  // Four lines but three answers: the comment line produces none.
  content.write("script.txt", "# a comment line\nscene\nload Second\nscene\n");
  const Outcome run = sheikh(args("--script " + content.path() + "/script.txt --scene Second"), "", content.path());
  EXPECT_EQ(run.exit_code, 0);
  // The first answer is "Second" although the build list starts with First, so --scene took effect
  // before the script ran.
  EXPECT_EQ(run.lines, (std::vector<std::string>{"ok \"Second\"", "ok", "ok \"Second\""}));
}

TEST_F(ConsoleTest, TheStoreFileKeepsValuesAcrossRuns) {
  // The command line is built by hand here because args() already asks for a memory store. The two
  // runs are separate processes, so the second can only get the 2 from the file.
  const std::string store = content.path() + "/progress.db";
  const std::string with_store = "--headless --content " + content.path() + " --store " + store;
  EXPECT_EQ(sheikh(with_store, "store set lev2 2\n", content.path()).lines, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(sheikh(with_store, "store get lev2\n", content.path()).lines, (std::vector<std::string>{"ok 2"}));
}

TEST_F(ConsoleTest, BadStartsSayWhyAndExitNonZero) {
  // 4096 bytes of 'x' stand for a file that is not a store.
  content.write("garbage.db", std::string(4096, 'x'));
  struct Case {
    // The needle is the part of stderr that names the culprit: the file, the scene or the option.
    std::string args, needle;
  } cases[] = {
      {"--headless --content " + content.path() + " --store " + content.path() + "/garbage.db", "garbage.db"},
      {"--headless --store :memory: --content " + content.path() + " --settings /nonexistent.json", "/nonexistent.json"},
      {"--headless --store :memory: --content " + content.path() + " --scene Nowhere", "Nowhere"},
      {"--headless --frame-time -1", "--frame-time"},
      {"--bogus", "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    const Outcome run = sheikh(c.args, "", content.path());
    EXPECT_NE(run.exit_code, 0) << c.args;
    EXPECT_NE(run.err.find(c.needle), std::string::npos) << c.args << "\n" << run.err;
  }
  // The size must be unchanged: a start that fails on an unreadable store must not create a new
  // one over it.
  EXPECT_EQ(std::filesystem::file_size(content.path() + "/garbage.db"), 4096u);  // never replaced
}

TEST_F(ConsoleTest, ButtonsBoundToMissingOperationsFailTheLoad) {
  // Replaces the fixture's First scene. Title does have a Text component, so only the operation
  // name in the binding is wrong.
  content.write("scenes/First.json", R"({ "format": 1, "objects": [
      { "name": "Canvas", "children": [
        { "name": "Title", "components": [ { "type": "Text" } ] },
        { "name": "Go", "components": [ { "type": "Button", "onClick": [ { "call": "/Canvas/Title:Text.nothing" } ] } ] } ] } ] })");
  const Outcome run = sheikh(args(), "", content.path());
  EXPECT_NE(run.exit_code, 0);
  // The 4 is the line of First.json where Go stands, counting from the raw string's first line,
  // and entry 0 is the first element of onClick. The load fails without the button ever being
  // pressed.
  EXPECT_NE(run.err.find("First.json:4: /Canvas/Go: Button.onClick: entry 0: Text has no operation nothing"),
            std::string::npos)
      << run.err;
}

// Copies of prefabs where a script wants them, as a gunfight is set up by hand.
TEST(ConsoleSpawnTest, SpawnCopiesAPrefabAtAPlaceAndSaysWhyNot) {
  Harness h;
  // Set before the load, so the scene finds the value in the store when it starts.
  h.set_store("Levelnumber", 0);
  h.load("Scene1");
  EXPECT_EQ(h.cmd("spawn health_pickup 3 0 4 90"), "ok \"/HealthPickup\"");
  EXPECT_EQ(h.cmd("pos /HealthPickup"), "ok [3.0,0.0,4.0]");
  // A yaw of 90 degrees turns the forward direction onto +x. The tolerance is for float rounding
  // in the rotation.
  EXPECT_NEAR(h.object("/HealthPickup").forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(h.cmd("spawn health_pickup 3 0"), "error: expected spawn TEMPLATE X Y Z [YAW]");
  EXPECT_EQ(h.cmd("spawn health_pickup 3 0 x"), "error: not a number: x");
  EXPECT_EQ(h.cmd("spawn no_such_prefab 0 0 0").rfind("error: ", 0), 0u);
  // A template name cannot climb out to another content folder, even to reach a scene such as the
  // one loaded above.
  EXPECT_EQ(h.cmd("spawn ../scenes/Scene1 0 0 0").rfind("error: ", 0), 0u);
  EXPECT_EQ(h.cmd("spawn /Nowhere 0 0 0").rfind("error: ", 0), 0u);
  EXPECT_EQ(h.cmd("exists /Nowhere"), "ok false");
}

// The README's table of console commands is the console's own table; a new
// command fails here until the README shows it (the expected rows are printed).
TEST(ConsoleTable, TheReadmeShowsEveryCommandWithItsUsage) {
  Harness h;
  // A second console on the harness's engine, used just to read its command table.
  const Console console(h.engine());
  std::ifstream readme(std::string(SHEIKH_CONTENT_DIR) + "/../README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), {}};
  // An unreadable README gives an empty string, so this stops the test before the table comparison
  // reports a misleading difference.
  ASSERT_FALSE(text.empty());
  // The table is searched for as one block, so row order and spacing have to match as well as the
  // commands.
  EXPECT_NE(text.find(console.markdown_table()), std::string::npos) << "the README's table should read:\n"
                                                                    << console.markdown_table();
  const std::string help = h.cmd("help");
  for (const Console::Entry& e : console.commands()) EXPECT_NE(help.find(e.usage), std::string::npos) << e.word;
}

}  // namespace
}  // namespace test
