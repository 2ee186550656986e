// The game killed (SIGKILL) at random moments while it writes the store:
// plain `store set` writes, garage purchases, rewarded videos and mission
// completions, in short random sessions. After every kill the store opens,
// no acknowledged write is lost and nothing is half done: the file holds
// exactly the progress after the last answered command, or after the one
// that was running. A model of each session on a memory store says what
// that progress is.
//
// SHEIKH_CRASH_KILLS=N sets the number of kills (100 by default).
#include "tests/support/harness.h"

#include "engine/store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A short random session: every command changes the store by one whole unit
// of progress (or not at all), so the states between commands are the only
// ones a file may hold. Each run is short and on a real file, so a kill
// lands inside a synced commit often.
std::vector<std::string> random_session(std::mt19937& random) {
  std::vector<std::string> s = {"store set TotalCash 2000000000"};
  bool in_garage = false;
  int counter = 0;
  auto garage = [&] {
    if (!in_garage) s.insert(s.end(), {"load Garage", "frames 1"});
    in_garage = true;
  };
  for (int unit = 0; unit < 6; ++unit) {
    switch (random() % 4) {
      case 0:
        s.push_back("store set Counter " + std::to_string(++counter));
        break;
      case 1: {  // a purchase takes the cash and gives the car in one
        garage();
        const std::string car = std::to_string(1 + random() % 3);
        s.push_back("call /GarageUI:GarageUI.BuyCar" + car);
        s.push_back("store set Car" + car + "Bought 0");  // on sale again
        break;
      }
      case 2:  // a rewarded video: RewardKey, then 500 cash
        garage();
        s.insert(s.end(), {"press /Canvas/Watchvideo", "ads reward"});
        break;
      case 3:  // mission 1 pays, unlocks and asks for the result screen in one
        s.insert(s.end(), {"store set lev2 0", "load Scene1", "frames 2"});
        if (random() % 2) s.insert(s.end(), {"call /Missions/Mission1/MeetingPoint:Level1.Simple", "run 2.1"});
        else s.push_back("call /Missions/Mission1/MeetingPoint:Level1.complete");
        in_garage = false;
        break;
    }
  }
  return s;
}

std::string describe(const engine::StoreEntries& e) {
  std::string out;
  for (const auto& [k, v] : e) out += k + "=" + std::to_string(v) + " ";
  return out;
}

struct GameRun {
  std::vector<std::string> answers;  // complete lines only
  bool killed = false;
};

// Runs the game on `script` with the store `store`; kills it `delay`
// seconds after its answer number `answers` (never, when negative), that is
// while command number `answers` runs or soon after.
GameRun run_game(const std::string& script, const std::string& store, int answers, double delay) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::string binary = SHEIKH_BINARY;
  std::vector<std::string> args = {binary, "--headless", "--store", store, "--script", script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + binary);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);

  GameRun run;
  std::string text;
  bool armed = false;
  Clock::time_point kill_at{};
  char buf[65536];
  for (;;) {
    int timeout = -1;
    if (armed) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(kill_at - Clock::now()).count();
      if (left <= 0) {
        kill(pid, SIGKILL);
        armed = false;
        answers = -1;
        continue;
      }
      timeout = static_cast<int>(left / 1000);
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, timeout) < 0) continue;
    if (!(p.revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;  // the game has ended (or was killed) and everything it wrote is read
    text.append(buf, static_cast<std::size_t>(n));
    if (answers >= 0 && !armed && std::count(text.begin(), text.end(), '\n') > answers) {
      kill_at = Clock::now() + std::chrono::microseconds(static_cast<long long>(delay * 1e6));
      armed = true;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    run.answers.push_back(text.substr(start, nl - start));
  return run;
}

// The same commands on a memory store: the progress after each.
struct Model {
  std::vector<engine::StoreEntries> after;  // after[i]: once commands 0..i-1 have run
  std::vector<std::string> answers;
};

Model model_of(const std::vector<std::string>& script) {
  Model m;
  Harness h;
  m.after.push_back(h.engine().store().entries());
  for (const auto& line : script) {
    m.answers.push_back(h.cmd(line));
    m.after.push_back(h.engine().store().entries());
  }
  return m;
}

std::string write_script(const ContentDir& dir, const std::vector<std::string>& script) {
  std::string text;
  for (const auto& line : script) text += line + "\n";
  std::ofstream(dir.path() + "/script.txt") << text;
  return dir.path() + "/script.txt";
}

TEST(CrashSafety, NoKillLosesAnAcknowledgedWriteOrLeavesProgressHalfDone) {
  ContentDir dir;
  std::mt19937 random(20240601);

  // A whole run first: the game answers as the model does and ends in its state.
  const std::vector<std::string> first = random_session(random);
  const Model first_model = model_of(first);
  for (std::size_t i = 0; i < first.size(); ++i)
    ASSERT_EQ(first_model.answers[i].rfind("ok", 0), 0u) << first[i] << " -> " << first_model.answers[i];
  const GameRun whole = run_game(write_script(dir, first), dir.path() + "/whole.db", -1, 0);
  ASSERT_EQ(whole.answers, first_model.answers);
  ASSERT_EQ(engine::open_file_store(dir.path() + "/whole.db")->entries(), first_model.after.back());

  const char* env = std::getenv("SHEIKH_CRASH_KILLS");
  const int kills = env ? std::atoi(env) : 100;
  int killed = 0, acknowledged_writes = 0, values_checked = 0;
  for (int k = 0; k < kills; ++k) {
    const std::vector<std::string> script = random_session(random);
    const Model model = model_of(script);
    const std::string store = dir.path() + "/kill" + std::to_string(k) + ".db";
    // While a random command runs: up to 8 ms after the answer before it,
    // about the time of one synced commit on a disk.
    const int target = static_cast<int>(random() % script.size());
    const double at = std::uniform_real_distribution<double>(0.0, 0.008)(random);
    const GameRun run = run_game(write_script(dir, script), store, target, at);
    if (!run.killed) continue;  // it finished first
    ++killed;
    const std::size_t answered = run.answers.size();
    ASSERT_LE(answered, script.size());
    for (std::size_t i = 0; i < answered; ++i) ASSERT_EQ(run.answers[i], model.answers[i]) << script[i];
    std::unique_ptr<engine::ProgressStore> reopened;
    try {
      reopened = engine::open_file_store(store);
    } catch (const std::exception& e) {
      FAIL() << "kill " << k << " after " << answered << " answers left a store that does not open: " << e.what();
    }
    const engine::StoreEntries found = reopened->entries();
    const bool done = found == model.after[answered];
    const bool running_one_landed = answered < script.size() && found == model.after[answered + 1];
    ASSERT_TRUE(done || running_one_landed)
        << "kill " << k << " " << at << " s after answer " << target << ", after " << answered << " answers"
        << (answered < script.size() ? " (running: " + script[answered] + ")" : std::string()) << "\n found:    "
        << describe(found) << "\n answered: " << describe(model.after[answered])
        << (answered < script.size() ? "\n with it:  " + describe(model.after[answered + 1]) : std::string());
    for (std::size_t i = 0; i < answered; ++i) acknowledged_writes += model.after[i + 1] != model.after[i];
    values_checked += static_cast<int>(found.size());
    reopened.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);
  }
  EXPECT_GE(killed, kills * 7 / 10) << "most runs should be killed before they end";
  std::cout << "crash safety: " << kills << " kills tried, " << killed << " landed; " << acknowledged_writes
            << " acknowledged writes (store set, purchase, video, completion) and " << values_checked
            << " stored values checked\n";
}

}  // namespace
}  // namespace test
