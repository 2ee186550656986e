// Random input on every scene of the build: touches, keys, presses of the
// buttons a player could press, frames and scene loads, as a player (or a
// cat on the keyboard) would give them. Nothing may crash, hang or trip a
// sanitizer; every command is answered "ok" or "error: ...", and the game
// code throws nothing but missing references.
//
// SHEIKH_MONKEY_COMMANDS=N commands per scene (2000 by default),
// SHEIKH_MONKEY_SEED=S another sequence. Under ./scripts/test.sh --sanitize
// this runs with ASan and clang's UBSan (which catches float-to-int overflow).
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

namespace test {
namespace {

class Monkey {
 public:
  explicit Monkey(std::uint32_t seed) : random_(seed) {}

  std::string next(Harness& h) {
    const int roll = pick(100);
    if (roll < 30) return touch();
    if (roll < 50) return key();
    if (roll < 70) {
      const std::string button = usable_button(h);
      if (!button.empty()) return std::string(pick(4) == 0 ? (pick(2) ? "down " : "up ") : "press ") + button;
    }
    if (roll < 90) return "frames " + std::to_string(1 + pick(6));
    if (roll < 93) return "store set Levelnumber " + std::to_string(pick(20));
    if (roll < 96) return "load " + h.engine().build().names()[pick(h.engine().build().names().size())];
    return nonsense();
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::string coordinate(int span) {
    switch (pick(20)) {
      case 0: return "-100000";
      case 1: return "100000";
      case 2: return std::to_string(-static_cast<int>(pick(2000)));
      default: return std::to_string(static_cast<int>(pick(static_cast<std::size_t>(span))));
    }
  }
  std::string touch() {
    const std::string finger = std::to_string(pick(3));
    switch (pick(3)) {
      case 0: return "touch begin " + finger + " " + coordinate(1280) + " " + coordinate(720);
      case 1: return "touch move " + finger + " " + coordinate(1280) + " " + coordinate(720);
      default: return "touch end " + finger;
    }
  }
  std::string key() {
    static const char* kKeys[] = {"w", "a", "s", "d", "up", "down", "left", "right", "space", "shift",
                                  "f", "q", "e", "escape", "return", "f9", "p", "1", "tab", "x"};
    static const char* kActions[] = {"down", "up", "tap"};
    return std::string("key ") + kActions[pick(3)] + " " + kKeys[pick(std::size(kKeys))];
  }
  // Buttons a player could press now: live and interactable.
  std::string usable_button(Harness& h) {
    std::vector<std::string> paths;
    if (!h.engine().scene()) return "";
    h.scene().for_each([&](engine::Object& o) {
      auto* b = o.get<engine::Button>();
      if (b && !o.destroyed() && o.active() && b->usable()) paths.push_back(o.path());
    });
    return paths.empty() ? "" : paths[pick(paths.size())];
  }
  // What a careless script types: every answer must still be one line.
  std::string nonsense() {
    static const char* kLines[] = {"run nan",        "frames -3",          "timescale inf", "teleport /Nothing 1 2 3",
                                   "press /",        "touch begin 0 x y", "key",           "call /:.",
                                   "load Nowhere",   "store set",          "get ::",        "frames 99999999999999999999"};
    return kLines[pick(std::size(kLines))];
  }

  std::mt19937 random_;
};

TEST(Monkey, RandomInputOnEverySceneOfTheBuildIsAnsweredAndBreaksNothing) {
  const char* count_env = std::getenv("SHEIKH_MONKEY_COMMANDS");
  const char* seed_env = std::getenv("SHEIKH_MONKEY_SEED");
  const int per_scene = count_env ? std::atoi(count_env) : 2000;
  const std::uint32_t seed = seed_env ? static_cast<std::uint32_t>(std::strtoul(seed_env, nullptr, 10)) : 9;
  Harness h;
  Monkey monkey(seed);
  long long commands = 0, frames_before = h.engine().clock().frame_count();
  for (const std::string& scene : h.engine().build().names()) {
    ASSERT_EQ(h.cmd("load " + scene), "ok");
    std::string last;
    for (int i = 0; i < per_scene; ++i) {
      const std::string line = monkey.next(h);
      const std::string answer = h.cmd(line);
      ++commands;
      ASSERT_TRUE(answer.rfind("ok", 0) == 0 || answer.rfind("error: ", 0) == 0)
          << "seed " << seed << ", " << scene << ", after " << last << ": " << line << " -> " << answer;
      ASSERT_EQ(answer.find('\n'), std::string::npos) << line;
      last = line;
    }
    // Missing references are the game's way of stopping a step; any other
    // exception out of game code is a fault.
    for (const std::string& entry : h.engine().log().take_new())
      EXPECT_EQ(entry.rfind("error in ", 0), std::string::npos) << "seed " << seed << ", " << scene << ": " << entry;
  }
  std::cout << "monkey: seed " << seed << ", " << commands << " random commands, "
            << h.engine().clock().frame_count() - frames_before << " frames over "
            << h.engine().build().names().size() << " scenes\n";
}

}  // namespace
}  // namespace test
