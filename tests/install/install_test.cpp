// The installed game: `cmake --install` of this build into a scratch prefix
// holds the executable, the content, the menu entry, the icons and the man
// page; the installed executable plays every scene from there, started from
// any folder; and the .deb names the Debian packages the game needs.
#include "tests/support/harness.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace test {
namespace {

namespace fs = std::filesystem;

// The sizes desktop menus and launchers ask an icon theme for.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct ScratchDir {
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "sheikh-install-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> files_under(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

// "Key: value" lines of a Debian control file, or "Key=value" of a desktop entry.
std::map<std::string, std::string> fields(const std::string& text, const std::string& separator) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(separator);
    if (at != std::string::npos && line[0] != ' ') out[line.substr(0, at)] = line.substr(at + separator.size());
  }
  return out;
}

// The option names the installed game's --help lists, one a line.
std::vector<std::string> help_options(const std::string& help) {
  std::vector<std::string> options;
  std::istringstream in(help);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, std::regex("^  (--[a-z-]+)"))) options.push_back(m[1]);
  return options;
}

// One install of this build for all the tests of the suite.
class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new ScratchDir;
    const ProcessResult install =
        run_process({SHEIKH_CMAKE, "--install", SHEIKH_BUILD_DIR, "--prefix", prefix_->path.string()});
    installed_ = install.exit_code == 0;
    if (!installed_) std::cerr << install.out << install.err;
  }
  static void TearDownTestSuite() { delete prefix_, prefix_ = nullptr; }
  void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

  static fs::path prefix() { return prefix_->path; }
  // The installed game, run from a scratch folder that is also its home, so
  // that neither the working folder nor the user's files play a part.
  ProcessResult installed_sheikh(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv = {(prefix() / "bin/sheikh").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, input, elsewhere.path.string(),
                       {{"HOME", elsewhere.path.string()}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}});
  }

  ScratchDir elsewhere;

 private:
  static ScratchDir* prefix_;
  static bool installed_;
};
ScratchDir* InstallTest::prefix_ = nullptr;
bool InstallTest::installed_ = false;

TEST_F(InstallTest, TheTreeHoldsTheGameItsContentTheMenuEntryIconsAndManPage) {
  std::set<std::string> expected = {"bin/sheikh", "share/applications/sheikh.desktop", "share/man/man6/sheikh.6.gz",
                                    "share/doc/sheikh/copyright"};
  for (const std::string& file : files_under(SHEIKH_CONTENT_DIR))
    if (fs::path(file).extension() != ".md") expected.insert("share/sheikh/" + file);
  for (int size : kIconSizes) {
    expected.insert("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/sheikh.png");
  }
  EXPECT_EQ(files_under(prefix()), expected);
  EXPECT_NE(fs::status(prefix() / "bin/sheikh").permissions() & fs::perms::others_exec, fs::perms::none);

  const auto entry = fields(read_text(prefix() / "share/applications/sheikh.desktop"), "=");
  EXPECT_EQ(read_text(prefix() / "share/applications/sheikh.desktop").rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_EQ(entry.at("Type"), "Application");
  EXPECT_EQ(entry.at("Name"), "Sheikh");
  EXPECT_EQ(entry.at("Exec"), "sheikh");  // the executable's name in bin/
  EXPECT_EQ(entry.at("Icon"), "sheikh");  // the icons' name
  EXPECT_EQ(entry.at("Terminal"), "false");
  EXPECT_NE((";" + entry.at("Categories")).find(";Game;"), std::string::npos) << entry.at("Categories");

  // Each icon its own size, see-through in the rounded corners and solid
  // in the middle, with more than one colour there.
  for (int size : kIconSizes) {
    const std::string file = (prefix() / ("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                          "/apps/sheikh.png"))
                                 .string();
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << file;
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    auto at = [&](int x, int y) { return pixels + (static_cast<std::size_t>(y) * w + x) * 4; };
    EXPECT_LT(at(0, 0)[3], 64) << file;
    EXPECT_EQ(at(size / 2, size / 2)[3], 255) << file;
    std::set<int> colours;
    for (int y = size / 4; y < size * 3 / 4; ++y)
      for (int x = size / 4; x < size * 3 / 4; ++x) colours.insert(at(x, y)[0] << 16 | at(x, y)[1] << 8 | at(x, y)[2]);
    EXPECT_GT(colours.size(), 4u) << file;
    stbi_image_free(pixels);
  }

  // The man page tells of every option --help lists.
  const ProcessResult man = run_process({"gzip", "-dc", (prefix() / "share/man/man6/sheikh.6.gz").string()});
  ASSERT_EQ(man.exit_code, 0) << man.err;
  EXPECT_NE(man.out.find(".TH SHEIKH 6"), std::string::npos);
  const std::vector<std::string> options = help_options(installed_sheikh({"--help"}).out);
  EXPECT_GE(options.size(), 9u);
  for (const std::string& option : options) {
    const std::string roff = std::regex_replace(option, std::regex("-"), "\\-");
    EXPECT_NE(man.out.find(roff), std::string::npos) << option;
  }
}

TEST_F(InstallTest, TheInstalledGamePlaysEverySceneOfTheBuildListFromAnyFolder) {
  const auto build = nlohmann::json::parse(read_text(prefix() / "share/sheikh/build.json"), nullptr, true, true);
  std::string input = "scene\n";
  std::vector<std::string> answers = {"ok \"" + build["scenes"][0].get<std::string>() + "\""};
  for (const auto& scene : build["scenes"]) {
    input += "load " + scene.get<std::string>() + "\nscene\n";
    answers.push_back("ok");
    answers.push_back("ok \"" + scene.get<std::string>() + "\"");
  }
  ASSERT_GE(answers.size(), 9u);  // every screen of the game, Scene1 with its city among them
  const ProcessResult run = installed_sheikh({"--headless", "--store", ":memory:"}, input);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out_lines(), answers) << run.err;

  // It says where its content is: in the prefix, not in the source tree.
  const ProcessResult help = installed_sheikh({"--help"});
  EXPECT_NE(help.out.find("content         " + (prefix() / "share/sheikh").string() + "\n"), std::string::npos)
      << help.out;
}

TEST_F(InstallTest, ContentGivenOnTheCommandLineWinsOverTheInstalledContent) {
  ContentDir content;
  content.write("build.json", R"({ "format": 1, "scenes": ["Elsewhere"] })");
  content.write("scenes/Elsewhere.json", R"({ "format": 1, "objects": [] })");
  const ProcessResult run = installed_sheikh({"--headless", "--store", ":memory:", "--content", content.path()}, "scene\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out_lines(), (std::vector<std::string>{"ok \"Elsewhere\""}));
}

// The Debian packages of a control file's Depends, alternatives included.
std::set<std::string> package_names(const std::string& depends) {
  std::set<std::string> names;
  const std::regex name("([a-z0-9][a-z0-9+.-]+)\\s*(\\([^)]*\\))?\\s*([,|]|$)");
  for (std::sregex_iterator it(depends.begin(), depends.end(), name), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

TEST_F(InstallTest, TheDebNamesThePackagesOfEveryLibraryTheGameLinks) {
  ScratchDir out;
  const ProcessResult pack = run_process({SHEIKH_CPACK, "--config", std::string(SHEIKH_BUILD_DIR) + "/CPackConfig.cmake",
                                          "-G", "DEB", "-B", out.path.string()});
  ASSERT_EQ(pack.exit_code, 0) << pack.out << pack.err;
  std::vector<fs::path> debs;
  for (const auto& entry : fs::directory_iterator(out.path))
    if (entry.path().extension() == ".deb") debs.push_back(entry.path());
  ASSERT_EQ(debs.size(), 1u);
  const std::string deb = debs[0].string();

  const auto control = fields(run_process({"dpkg-deb", "-f", deb}).out, ": ");
  const std::string version = installed_sheikh({"--version"}).out;
  EXPECT_EQ(control.at("Package"), "sheikh");
  EXPECT_EQ("sheikh " + control.at("Version") + "\n", version);
  EXPECT_EQ(control.at("Section"), "games");
  EXPECT_EQ(debs[0].filename().string(), "sheikh_" + control.at("Version") + "_" + control.at("Architecture") + ".deb");

  // SDL2, Bullet, SQLite and Mesa's OpenGL by name, and the UI's font.
  const std::set<std::string> depends = package_names(control.at("Depends"));
  for (const char* package : {"libsdl2-2.0-0", "libbullet3.24", "libsqlite3-0", "libopengl0", "libgl1-mesa-dri",
                              "libglx-mesa0", "libegl-mesa0", "fonts-dejavu-core"})
    EXPECT_TRUE(depends.count(package)) << package << " not in " << control.at("Depends");

  // Every library the executable needs comes from a package it depends on.
  // The sanitizers' runtimes are left out: such builds are never packaged.
  const std::string binary = SHEIKH_BINARY;
  const ProcessResult headers = run_process({"objdump", "-p", binary});
  const ProcessResult ldd = run_process({"ldd", binary});
  ASSERT_EQ(headers.exit_code, 0) << headers.err;
  std::smatch m;
  int checked = 0;
  std::istringstream lines(headers.out);
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, m, std::regex("^\\s*NEEDED\\s+(\\S+)"))) continue;
    const std::string library = m[1];
    if (std::regex_search(library, std::regex("^lib(a|ub|l|t)san\\."))) continue;
    std::smatch where;
    ASSERT_TRUE(std::regex_search(ldd.out, where, std::regex("\\s" + std::regex_replace(library, std::regex("[.+]"), "\\$&") +
                                                           " => (\\S+)")))
        << library << "\n" << ldd.out;
    // Merged /usr: the loader's path and the package's may differ in their
    // first folder, so look the library up under its multiarch folder.
    const std::string multiarch = fs::path(where[1].str()).parent_path().filename().string();
    const ProcessResult owner = run_process({"dpkg", "-S", "*/" + multiarch + "/" + library});
    ASSERT_EQ(owner.exit_code, 0) << library << ": " << owner.err;
    // "libc6:amd64, libc6-dev:amd64: /usr/lib/..."
    bool named = false;
    std::istringstream owners(owner.out.substr(0, owner.out.find(": ")));
    for (std::string package; std::getline(owners >> std::ws, package, ',');)
      named = named || depends.count(package.substr(0, package.find(':')));
    EXPECT_TRUE(named) << library << " comes from " << owner.out << "which Depends does not name: " << control.at("Depends");
    ++checked;
  }
  EXPECT_GE(checked, 5);

  const std::string listing = run_process({"dpkg-deb", "-c", deb}).out;
  for (const char* file : {"./usr/bin/sheikh", "./usr/share/sheikh/build.json", "./usr/share/sheikh/scenes/Scene1.json",
                           "./usr/share/applications/sheikh.desktop", "./usr/share/icons/hicolor/48x48/apps/sheikh.png",
                           "./usr/share/man/man6/sheikh.6.gz", "./usr/share/doc/sheikh/copyright"})
    EXPECT_NE(listing.find(std::string(" ") + file + "\n"), std::string::npos) << file;
}

}  // namespace
}  // namespace test
