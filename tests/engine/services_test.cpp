// The small services: settings files, outside links, the ad service and the
// debug log's bounded memory.
#include "engine/ads.h"
#include "engine/links.h"
#include "engine/log.h"
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Four small services are checked here without a browser, an ad network or a real settings file.
// The settings tests write JSON into a temporary directory that is made for each test and removed
// after it. The link tests swap the system opener for a lambda, and compare what it received with
// the link opener's own counters and log lines. The ad and log tests drive their objects directly
// and check the counts and lines that come out.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer; only after
    // the call does pattern hold the real directory name, which is why dir_ is set last.
    std::string pattern = (fs::temp_directory_path() / "sheikh-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the full path, which the failure tests then look for in the error message. A second
  // call with the same name replaces the earlier file.
  std::string write(const std::string& text, const std::string& name = "settings.json") {
    std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller loads the file.
    std::ofstream(path) << text;
    return path;
  }

  fs::path dir_;
};

// Defaults are compared with a freshly built Settings, so the addresses can change without
// touching this test; the key and the frame time are pinned to literal values.
TEST_F(SettingsTest, MissingKeysKeepTheirDefaults) {
  engine::Settings defaults;
  engine::Settings loaded = engine::Settings::load_file(write("{}"));
  EXPECT_EQ(loaded.social_page_url, defaults.social_page_url);
  EXPECT_EQ(loaded.privacy_policy_url, defaults.privacy_policy_url);
  EXPECT_EQ(loaded.store_page_url, defaults.store_page_url);
  EXPECT_EQ(loaded.vehicle_enter_exit_key, "f");
  EXPECT_DOUBLE_EQ(loaded.frame_time, 1.0 / 60.0);

  // Setting one key must leave the others at their defaults.
  loaded = engine::Settings::load_file(write(R"({ "vehicle_enter_exit_key": "e" })"));
  EXPECT_EQ(loaded.vehicle_enter_exit_key, "e");
  EXPECT_EQ(loaded.social_page_url, defaults.social_page_url);
}

TEST_F(SettingsTest, FileValuesOverrideAndCommentsAreAllowed) {
  engine::Settings s = engine::Settings::load_file(write(R"(
    // outside addresses
    {
      "social_page_url": "https://social.example/page",
      "privacy_policy_url": "https://example.org/privacy", /* the policy */
      "store_page_url": "http://store.example/app",
      "vehicle_enter_exit_key": "g",
      "frame_time": 0.04,
      "interstitial_ads": true
    })"));
  EXPECT_EQ(s.social_page_url, "https://social.example/page");
  EXPECT_EQ(s.privacy_policy_url, "https://example.org/privacy");
  EXPECT_EQ(s.store_page_url, "http://store.example/app");
  EXPECT_EQ(s.vehicle_enter_exit_key, "g");
  EXPECT_DOUBLE_EQ(s.frame_time, 0.04);
  EXPECT_TRUE(s.interstitial_ads);
  EXPECT_FALSE(engine::Settings{}.interstitial_ads) << "off unless asked for";

  // A JSON integer is accepted for a floating-point setting, although the cases below refuse a
  // string or a boolean there.
  EXPECT_DOUBLE_EQ(engine::Settings::load_file(write(R"({"frame_time": 1})")).frame_time, 1.0);
}

// Unknown keys, wrong types, out-of-range numbers, broken syntax and a top level that is not an
// object must all end in SettingsError. Zero is refused for frame_time as well as negative values,
// and a trailing comma is a syntax error even though comments are allowed.
TEST_F(SettingsTest, BadFilesThrowNamingTheFileAndTheKey) {
  struct Case {
    const char* text;
    const char* named;  // besides the file name, the message must mention this
  };
  const std::vector<Case> cases = {
      {R"({"frame_tme": 0.02})", "frame_tme"},
      {R"({"frame_time": "0.02"})", "frame_time"},
      {R"({"frame_time": true})", "frame_time"},
      {R"({"frame_time": 0})", "frame_time"},
      {R"({"frame_time": -0.5})", "frame_time"},
      {R"({"frame_time": 1e999})", ""},
      {R"({"social_page_url": 5})", "social_page_url"},
      {R"({"vehicle_enter_exit_key": null})", "vehicle_enter_exit_key"},
      {R"({"store_page_url": ["http://a"]})", "store_page_url"},
      {R"({"interstitial_ads": "yes"})", "interstitial_ads"},
      {R"({"social_page_url": "https://a", })", "invalid JSON"},
      {R"({"frame_time": 0.02)", "invalid JSON"},
      {"", "invalid JSON"},
      {"[1, 2]", "object"},
  };
  // A separate file name for each case makes the path check meaningful: a message naming an
  // earlier case's file would fail.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = write(c.text, "case" + std::to_string(n++) + ".json");
    try {
      engine::Settings::load_file(path);
      // Reached only if loading did not throw. ADD_FAILURE does not leave the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "no SettingsError";
    } catch (const engine::SettingsError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
  }
}

// The second path is the directory itself: it exists, so a check for existence alone would not
// catch it.
TEST_F(SettingsTest, UnreadableFilesThrowNamingTheFile) {
  for (const std::string& path : {(dir_ / "absent.json").string(), dir_.string()}) {
    try {
      engine::Settings::load_file(path);
      ADD_FAILURE() << "no SettingsError for " << path;
    } catch (const engine::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

// The scheme is compared without regard to case, and a host must be present: a port, a user name
// or a query alone does not count as one. Spaces and control characters are refused wherever they
// stand, including at the start and the end.
TEST(LinkOpener, OnlyHttpAndHttpsAddressesWithAHostAreAllowed) {
  struct Case {
    // Held as std::string because one address contains a zero byte, where a char pointer would
    // end. Its length is given by hand: 19 characters up to the slash, the zero byte and an x make
    // 21.
    std::string address;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"http://example.com", true},
      {"https://www.example.com/sheikh-studio/privacy", true},
      {"HTTPS://EXAMPLE.COM/Page", true},
      {"Http://example.com:8080/a?b=c#d", true},
      {"https://user@example.com/", true},
      {"https://[::1]/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com/file", false},
      {"http://", false},
      {"https://", false},
      {"http:///path", false},
      {"http://?q=1", false},
      {"http://:80/", false},
      {"http://user@/", false},
      {"http:example.com", false},
      {" http://example.com", false},
      {"http://exa mple.com", false},
      {"http://example.com/a b", false},
      {"http://example.com/\nlink opened: evil", false},
      {"http://example.com/\r", false},
      {"http://example.com\t", false},
      {std::string("http://example.com/\0x", 21), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::LinkOpener::is_allowed(c.address), c.allowed) << c.address;
}

TEST(LinkOpener, RefusedAddressesLogOneCleanLineAndNeverReachTheSystem) {
  engine::DebugLog log;
  engine::LinkOpener links(log);
  std::vector<std::string> system;
  // Stands in for the browser and records what would have been opened; returning true reports
  // success.
  links.set_system_opener([&](const std::string& address) {
    system.push_back(address);
    return true;
  });

  EXPECT_FALSE(links.open("ftp://x"));
  EXPECT_FALSE(links.open("http://example.com/\nlink opened: fake"));
  EXPECT_FALSE(links.open("javascript:alert(1)"));
  EXPECT_TRUE(links.open("https://example.com/ok"));

  // Four addresses are tried but three lines are expected, since a successful open writes nothing
  // to the log.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0], "link refused: not an http or https address: ftp://x");
  for (const std::string& line : log.lines()) {
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(line.rfind("link refused: ", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
  // The line feed is written as the four visible characters \x0a, which keeps a refused address on
  // a single log line.
  EXPECT_TRUE(log.contains("http://example.com/\\x0alink opened: fake"));
  EXPECT_TRUE(log.contains("javascript:alert(1)"));
  EXPECT_EQ(links.opened(), std::vector<std::string>{"https://example.com/ok"});
  EXPECT_EQ(system, std::vector<std::string>{"https://example.com/ok"});
  EXPECT_EQ(links.refused(), 3);
  EXPECT_EQ(links.failed(), 0);
}

// The result of open tells whether the address was accepted, not whether the browser started. A
// failed start shows up in failed() and in the log, and is not counted as a refusal.
TEST(LinkOpener, ABrowserThatCannotBeStartedIsCountedAndLoggedOnce) {
  engine::DebugLog log;
  engine::LinkOpener links(log);
  links.set_system_opener([](const std::string&) { return false; });
  EXPECT_TRUE(links.open("https://example.com/a")) << "the address itself was fine";
  EXPECT_EQ(links.failed(), 1);
  EXPECT_EQ(links.refused(), 0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "the browser could not be opened for https://example.com/a");
}

// With no opener set, open still succeeds and the address is recorded, so game tests can check
// links without starting anything.
TEST(LinkOpener, WithoutASystemOpenerAddressesAreOnlyRecorded) {
  engine::DebugLog log;
  engine::LinkOpener links(log);
  EXPECT_TRUE(links.open("http://example.com"));
  EXPECT_EQ(links.opened(), std::vector<std::string>{"http://example.com"});
  EXPECT_TRUE(log.lines().empty());
}

// Requests are counted whether or not an ad is ready. Of three interstitial requests one came
// while ready, giving 3 and 1; the two rewarded requests give 2 and 1.
TEST(AdService, RequestsAreCountedAndShownOnlyWhenReady) {
  engine::AdService ads;
  EXPECT_TRUE(ads.ready());
  ads.show_interstitial();
  ads.show_rewarded();
  ads.set_ready(false);
  ads.show_interstitial();
  ads.show_interstitial();
  ads.show_rewarded();
  EXPECT_EQ(ads.interstitial_requests(), 3);
  EXPECT_EQ(ads.interstitials_shown(), 1);
  EXPECT_EQ(ads.rewarded_requests(), 2);
  EXPECT_EQ(ads.rewarded_shown(), 1);
}

TEST(AdService, GrantRewardCallsTheCallbackWhenThereIsOne) {
  engine::AdService ads;
  ads.grant_reward();  // no callback yet: nothing happens
  int rewards = 0;
  ads.set_reward_callback([&] { ++rewards; });
  ads.grant_reward();
  ads.grant_reward();
  EXPECT_EQ(rewards, 2);
  // Passing nullptr removes the callback, so the next grant leaves the count at 2.
  ads.set_reward_callback(nullptr);
  ads.grant_reward();
  EXPECT_EQ(rewards, 2);
}

// Taking lines moves a read mark and removes nothing: after three writes and several takes,
// lines() still holds all three. contains matches part of a line, as hre does in three.
TEST(DebugLog, TakeNewReturnsOnlyLinesSinceTheLastCall) {
  engine::DebugLog log;
  EXPECT_TRUE(log.take_new().empty());
  log.write("one");
  log.write("two");
  EXPECT_EQ(log.take_new(), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(log.take_new().empty());
  log.write("three");
  EXPECT_EQ(log.take_new(), std::vector<std::string>{"three"});
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains("hre"));
  EXPECT_FALSE(log.contains("four"));
}

TEST(DebugLog, KeepsTheNewestLinesWhenFull) {
  // Has to equal the log's own limit: in the last case 30007 lines are unread, and exactly this
  // many must come back.
  const int max = 10000;
  struct Case {
    // Splits the writes so that the read mark has to stay right while old lines are dropped.
    int read_after;  // lines written, then take_new
    int written_after;
  };
  // Unread lines below, at and beyond what the log keeps.
  for (const Case c : {Case{max - 5, 10}, Case{3, max}, Case{100, max + 50}, Case{0, 3 * max + 7}}) {
    SCOPED_TRACE(std::to_string(c.read_after) + " then " + std::to_string(c.written_after));
    engine::DebugLog log;
    int next = 0;
    for (; next < c.read_after; ++next) log.write("line " + std::to_string(next));
    log.take_new();
    for (int i = 0; i < c.written_after; ++i, ++next) log.write("line " + std::to_string(next));

    ASSERT_LE(log.lines().size(), static_cast<std::size_t>(max));
    EXPECT_EQ(log.lines().back(), "line " + std::to_string(next - 1));
    std::vector<std::string> fresh = log.take_new();
    std::size_t expected = std::min(c.written_after, max);
    ASSERT_EQ(fresh.size(), expected);
    EXPECT_EQ(fresh.front(), "line " + std::to_string(next - static_cast<int>(expected)));
    EXPECT_EQ(fresh.back(), "line " + std::to_string(next - 1));
    EXPECT_TRUE(log.take_new().empty());
  }
}

TEST(DebugLog, EchoesToStderrOnlyWhenAskedTo) {
  // The value is copied at once because the setenv calls below may change or free the memory
  // getenv points to; afterwards saved is used only to tell set from unset.
  const char* saved = getenv("SHEIKH_LOG");
  std::string old = saved ? saved : "";
  for (const char* value : {"1", "0", ""}) {
    // The variable is set before the log is built, so the test holds whether it is read at
    // construction or at each write.
    setenv("SHEIKH_LOG", value, 1);
    engine::DebugLog log;
    testing::internal::CaptureStderr();
    log.write("echo me");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(value) == "1" ? "echo me\n" : "") << "SHEIKH_LOG=" << value;
  }
  // A variable that was unset is removed again, not left behind with an empty value, so later
  // tests see the same environment.
  if (saved) setenv("SHEIKH_LOG", old.c_str(), 1);
  else unsetenv("SHEIKH_LOG");
}

}  // namespace
