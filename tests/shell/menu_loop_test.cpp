// The whole menu loop through the automation console, as a script drives the
// real game: splash, menus, the mission scene, the result screens and back.
#include "tests/shell/shell_fixture.h"

namespace test {
namespace {

TEST_F(ShellTest, TheMenuLoopRunsHeadlessThroughTheConsole) {
  const std::vector<std::pair<std::string, std::string>> script = {
      {"load Splash", "ok"},
      {"run 5.1", "ok"},
      {"scene", "ok \"MainMenu\""},
      {"press /Canvas/Play", "ok"},
      {"run 2.1", "ok"},
      {"scene", "ok \"LevelSelection\""},
      {"press /Canvas/Level1", "ok"},
      {"text /Canvas/LevelDescription", "ok \"1.Meeting with first dealer\""},
      {"press /Canvas/PlayButton", "ok"},
      {"run 7.1", "ok"},
      {"scene", "ok \"Scene1\""},
      {"active /Missions/Mission1", "ok true"},
      {"load GameComplete", "ok"},
      {"run 6.1", "ok"},
      {"scene", "ok \"GameComplete2\""},
      {"store get ovraAd", "ok 1"},
      {"press /Canvas/Cars", "ok"},
      {"run 1.6", "ok"},
      {"scene", "ok \"Garage\""},
      {"press /Canvas/Back", "ok"},
      {"run 2.1", "ok"},
      {"scene", "ok \"MainMenu\""},
      {"press /Canvas/Garage", "ok"},
      {"run 2.1", "ok"},
      {"press /Canvas/Car1/SelectCar1", "error: /Canvas/Car1/SelectCar1 is not active"},
      {"ads", "ok {\"interstitial\":5,\"rewarded\":0}"},
  };
  for (const auto& [command, answer] : script) EXPECT_EQ(h.cmd(command), answer) << command;
}

}  // namespace
}  // namespace test
