// The sheikh command line as people expect it: --help and --version answer,
// a bad command line shows the usage and exits 2, values may follow "=",
// the settings come from the XDG config folder, and the content is found
// without being told where.
#include "tests/support/harness.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace test {
namespace {

namespace fs = std::filesystem;

// Every option the game takes, as its --help line starts.
const std::vector<std::string> kOptionLines = {
    "  --headless ", "  --script FILE ", "  --scene NAME ", "  --store FILE ", "  --settings FILE ",
    "  --frame-time S ", "  --content DIR ", "  --autoplay [FROM [TO]] ", "  --record FILE ", "  --replay FILE ",
    "  --version ", "  --help ",
};

// Gives each test a content folder with a single scene and a separate home folder, then runs the
// real binary against them. What a run prints therefore depends on the arguments, input and
// environment the test passes, not on the account running the tests.
class CommandLineTest : public testing::Test {
 protected:
  // A build list naming one scene, and that scene's file. Tests that pass this folder as --content
  // can expect "First" as the opening scene.
  void SetUp() override {
    content.write("build.json", R"({ "format": 1, "scenes": ["First"] })");
    content.write("scenes/First.json", R"({ "format": 1, "objects": [ { "name": "Marker" } ] })");
  }
  // The game with no settings or store of the machine's user in reach.
  ProcessResult sheikh(std::vector<std::string> args, const std::string& input = "", std::vector<EnvChange> env = {}) {
    args.insert(args.begin(), SHEIKH_BINARY);
    // The defaults go in front, so a case's own entry for the same variable comes after them. The
    // tests count on the later entry winning: {"HOME", other_home} has to replace the fixture's
    // home, and an XDG folder has to replace the nullopt that clears it.
    env.insert(env.begin(), {{"HOME", home.path()}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}});
    return run_process(args, input, home.path(), env);
  }
  ContentDir content, home;
};

// The /data and /config folders need not exist, because --help only prints the paths built from
// them.
TEST_F(CommandLineTest, HelpListsEveryOptionOnItsOwnLineAndWhereTheFilesLive) {
  const ProcessResult help = sheikh({"--help"}, "", {{"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/config"}});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  ASSERT_NE(help.out.find("usage: sheikh"), std::string::npos) << help.out;
  for (const std::string& option : kOptionLines) {
    // The leading newline ties the option to the start of a line, so a mention inside another
    // option's description does not count.
    EXPECT_NE(help.out.find("\n" + option), std::string::npos) << option << "\n" << help.out;
  }
  for (const std::string& line : help.out_lines()) EXPECT_LE(line.size(), 80u) << line;
  // The newline in the needle means nothing may follow the store path on its line. The settings
  // check below has none and allows trailing text.
  EXPECT_NE(help.out.find("progress store  /data/sheikh/progress.db\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("settings        /config/sheikh/settings.json"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("content         " + std::string(SHEIKH_CONTENT_DIR) + "\n"), std::string::npos) << help.out;

  // Without XDG folders both live under the home folder; -h is --help.
  const ProcessResult short_help = sheikh({"-h"});
  EXPECT_EQ(short_help.exit_code, 0);
  EXPECT_NE(short_help.out.find("progress store  " + home.path() + "/.local/share/sheikh/progress.db\n"),
            std::string::npos)
      << short_help.out;
  EXPECT_NE(short_help.out.find("settings        " + home.path() + "/.config/sheikh/settings.json"), std::string::npos)
      << short_help.out;
}

TEST_F(CommandLineTest, VersionAnswersOneLine) {
  const ProcessResult version = sheikh({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // regex_match has to cover the entire output, so a second line or a missing final newline fails.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("sheikh [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
}

TEST_F(CommandLineTest, ABadCommandLineShowsTheUsageAndExitsTwo) {
  struct Case {
    std::vector<std::string> args;
    // The text expected on stderr straight after the "sheikh: " prefix.
    std::string says;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"play"}, "unknown option play"},
      {{"--headless", "--store"}, "--store needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--frame-time", "0"}, "--frame-time needs a positive number"},
      {{"--content", "/nonexistent"}, "--content /nonexistent: no build.json there"},
      {{"--autoplay", "0"}, "--autoplay takes missions 1 to 20, not 0"},
      {{"--autoplay", "5", "21"}, "--autoplay takes missions 1 to 20, not 21"},
      {{"--autoplay", "7", "3"}, "--autoplay 7 3: the first mission comes after the last"},
      {{"--autoplay", "--script", "x.txt"}, "--autoplay starts at the splash and takes no --script or --scene"},
      {{"--replay", "r.txt", "--store", ":memory:"}, "--replay plays the recording alone"},
      {{"--replay", "r.txt", "--autoplay"}, "--replay plays the recording alone"},
      {{"--record"}, "--record needs a value"},
  };
  // The usage goes to stderr and stdout stays empty, so a program reading answers from stdout gets
  // none from a rejected command line.
  for (const Case& c : cases) {
    const ProcessResult run = sheikh(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
    EXPECT_NE(run.err.find("sheikh: " + c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: sheikh"), std::string::npos) << run.err;
  }

  // A damaged build list is a message naming it, not an abort.
  content.write("build.json", R"({ "format": 1, "scenes": [ )");
  // The JSON stops inside the scenes array and cannot be parsed. The message has to carry the full
  // path of build.json, and here the usage text is not asked for.
  const ProcessResult damaged = sheikh({"--headless", "--store", ":memory:", "--content", content.path()});
  EXPECT_EQ(damaged.exit_code, 2);
  EXPECT_NE(damaged.err.find("sheikh: " + content.path() + "/build.json"), std::string::npos) << damaged.err;
}

TEST_F(CommandLineTest, AValueMayFollowAnEqualsSign) {
  const ProcessResult run = sheikh({"--headless", "--store=:memory:", "--content=" + content.path(), "--frame-time=0.5"},
                                   "scene\nframes 2\ntime\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Each option leaves its mark: "First" comes from --content, and two frames of 0.5 s make the
  // clock read 1.0.
  EXPECT_EQ(run.out_lines(), (std::vector<std::string>{"ok \"First\"", "ok", "ok 1.0"}));
}

TEST_F(CommandLineTest, SettingsComeFromTheConfigFolderUnlessAFileIsGiven) {
  // The frame time shows which settings file was read: sixty frames of it.
  ContentDir config;
  // Under XDG_CONFIG_HOME the file sits at sheikh/settings.json, under HOME at
  // .config/sheikh/settings.json. Each file has its own frame time, so sixty frames tell them
  // apart: 60 x 0.25 = 15.0, 60 x 0.125 = 7.5, 60 x 1 = 60.0, and the default of 1/60 gives 1.0.
  config.write("xdg/sheikh/settings.json", R"({ "frame_time": 0.25 })");
  config.write("home/.config/sheikh/settings.json", R"({ "frame_time": 0.125 })");
  config.write("given.json", R"({ "frame_time": 1 })");
  // Cut off before the value, for the failing run at the end of the test.
  config.write("damaged/sheikh/settings.json", R"({ "frame_time": )");
  const std::string xdg = config.path() + "/xdg", other_home = config.path() + "/home";
  struct Case {
    std::string what;
    std::vector<std::string> args;
    // Added after the fixture's environment, so a case lists only what differs from an empty home
    // with no XDG folders.
    std::vector<EnvChange> env;
    std::string time;
  } cases[] = {
      {"XDG_CONFIG_HOME", {}, {{"XDG_CONFIG_HOME", xdg}}, "ok 15.0"},
      {"the home folder", {}, {{"HOME", other_home}}, "ok 7.5"},
      {"a relative XDG_CONFIG_HOME is ignored", {}, {{"HOME", other_home}, {"XDG_CONFIG_HOME", "xdg"}}, "ok 7.5"},
      {"--settings wins", {"--settings", config.path() + "/given.json"}, {{"XDG_CONFIG_HOME", xdg}}, "ok 60.0"},
      {"no settings file: the defaults", {}, {}, "ok 1.0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--store", ":memory:", "--content", content.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult run = sheikh(args, "frames 60\ntime\n", c.env);
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.err;
    // The first line answers "frames 60", the second answers "time".
    EXPECT_EQ(run.out_lines(), (std::vector<std::string>{"ok", c.time})) << c.what;
  }

  // A settings file that exists but cannot be parsed stops the start with exit code 2, even though
  // no --settings named it. Only an absent file falls back to the defaults.
  const ProcessResult damaged = sheikh({"--headless", "--store", ":memory:", "--content", content.path()}, "",
                                       {{"XDG_CONFIG_HOME", config.path() + "/damaged"}});
  EXPECT_EQ(damaged.exit_code, 2);
  EXPECT_NE(damaged.err.find(config.path() + "/damaged/sheikh/settings.json"), std::string::npos) << damaged.err;
}

TEST_F(CommandLineTest, ADevelopersBuildFindsTheSourceTreesContentFromAnyFolder) {
  // Run from a scratch folder, with no --content: the first scene of the
  // game's own build list.
  const ProcessResult run = sheikh({"--headless", "--store", ":memory:"}, "scene\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // "Splash" rather than the fixture's "First" shows that the scene did not come from the test's
  // own content folder.
  EXPECT_EQ(run.out_lines(), (std::vector<std::string>{"ok \"Splash\""}));
}

}  // namespace
}  // namespace test
