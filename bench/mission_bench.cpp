// A whole mission played headless, the way the tests and the autoplayer
// play one: mission 2 on "Scene1" from its start to the result screen, the
// hero walking off and then put at each of its goals through the console.
// Reported: ms per frame and game seconds per machine second over the
// mission's frames (loading the scene is not counted), and the scene the
// run ended in.
#include "app/console.h"
#include "app/game_types.h"
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Console lines, and frames to run after each.
struct Line {
  const char* command;
  int frames;
};
const std::vector<Line> kMission2 = {
    {"store set Levelnumber 1", 0},
    {"store set TotalCash 500", 0},
    {"load Scene1", 2},
    {"key down w", 60},
    {"key up w", 0},
    {"teleport /3rdPersonController 0 0.2 25", 2000},
    {"teleport /3rdPersonController -250 0.2 415", 400},
    {"teleport /3rdPersonController 50 0.2 52", 1700},
};

void BM_Mission2(benchmark::State& state) {
  std::string ended;
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineConfig config;
    config.store = engine::make_memory_store();
    auto e = make_game_engine(std::move(config));
    Console console(*e);
    double seconds = 0.0, game = 0.0;
    long frames = 0;
    for (const Line& line : kMission2) {
      const std::string answer = console.execute(line.command);
      if (answer.rfind("ok", 0) != 0) state.SkipWithError((std::string(line.command) + ": " + answer).c_str());
      const double game_before = e->clock().now();
      const auto t0 = std::chrono::steady_clock::now();
      state.ResumeTiming();
      for (int f = 0; f < line.frames; ++f) e->frame();
      state.PauseTiming();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      game += e->clock().now() - game_before;
      frames += line.frames;
    }
    ended = e->scene() ? e->scene()->name() : "";
    state.counters["ms_per_frame"] = 1000.0 * seconds / static_cast<double>(frames);
    state.counters["game_s_per_s"] = game / seconds;
    state.counters["frames"] = static_cast<double>(frames);
    e.reset();
    state.ResumeTiming();
  }
  state.SetLabel("ended in " + ended);
}
BENCHMARK(BM_Mission2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
