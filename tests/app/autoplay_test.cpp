// The autoplayer: a store readied for a playtest from mission N, mission 1
// played from the splash through the menus with the player's controls (its
// line, the cash and unlock it wrote), and a mission it cannot reach
// reported with where it got stuck and a failing exit code.
#include "tests/support/harness.h"

#include "app/autoplay/autoplayer.h"
#include "shell/progress_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

namespace test {
namespace {

TEST(Autoplay, AStoreReadiedFromMissionNHasTheMissionsBeforeItUnlockedAndNothingElse) {
  struct Case {
    int from;
    std::vector<int> unlocked;  // the lev keys that hold their number afterwards
  } cases[] = {{1, {}}, {2, {2}}, {5, {2, 3, 4, 5}}, {20, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}};
  for (const Case& c : cases) {
    Harness h;
    h.set_store("TotalCash", 1234);
    h.set_store(keys::lev(3), 3);  // already there: left as it is
    prepare_autoplay_store(h.engine().store(), c.from);
    for (int n = 2; n <= 20; ++n) {
      const bool wanted = std::find(c.unlocked.begin(), c.unlocked.end(), n) != c.unlocked.end() || n == 3;
      EXPECT_EQ(h.store(keys::lev(n)), wanted ? n : 0) << "from " << c.from << ", " << keys::lev(n);
    }
    EXPECT_EQ(h.store("TotalCash"), 1234) << "from " << c.from;
  }
}

TEST(Autoplay, MissionOneIsPlayedFromTheSplashAndReported) {
  Harness h;
  h.engine().load_now(0);
  Console console(h.engine());
  std::ostringstream report;
  Autoplayer player(h.engine(), console, report);
  EXPECT_EQ(player.play(1, 1), 0) << report.str();
  EXPECT_TRUE(std::regex_search(report.str(), std::regex("^mission 1: completed in [0-9.]+ s of game time, cash "
                                                         "\\+1000 \\(1000\\), lev2 = 2\n")))
      << report.str();
  EXPECT_NE(report.str().find("autoplay: 1 of 1 missions completed in "), std::string::npos) << report.str();
  ASSERT_EQ(player.outcomes().size(), 1u);
  const Autoplayer::Outcome& o = player.outcomes()[0];
  EXPECT_TRUE(o.completed);
  EXPECT_GT(o.game_seconds, 10.0);  // the opening cut-scene alone takes that
  EXPECT_EQ(o.cash_after - o.cash_before, 1000);
  EXPECT_EQ(h.store(keys::lev(2)), 2);
  EXPECT_EQ(h.store("TotalCash"), 1000);
  // He ends at the result screens, as a player does.
  EXPECT_EQ(h.engine().scene()->name().rfind("GameComplete", 0), 0u) << h.engine().scene()->name();
}

TEST(Autoplay, AMissionItCannotReachIsReportedWithWhereAndWhyAndFails) {
  // Mission 4 is locked on a fresh store: its button in the level selection cannot be pressed.
  Harness h;
  h.engine().load_now(0);
  Console console(h.engine());
  std::ostringstream report;
  Autoplayer player(h.engine(), console, report);
  EXPECT_EQ(player.play(4, 5), 1);
  ASSERT_EQ(player.outcomes().size(), 1u) << "it goes on after a mission it could not finish:\n" << report.str();
  EXPECT_FALSE(player.outcomes()[0].completed);
  EXPECT_NE(report.str().find("mission 4: NOT COMPLETED in "), std::string::npos) << report.str();
  EXPECT_NE(report.str().find("lev5 = 0: waited 10 s for the button \"4\" in LevelSelection"), std::string::npos)
      << report.str();
  EXPECT_NE(report.str().find("autoplay: 0 of 2 missions completed"), std::string::npos) << report.str();
  EXPECT_EQ(h.store("TotalCash"), 0);
}

}  // namespace
}  // namespace test
