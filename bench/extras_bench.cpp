// The cost of the city's extras: "Scene1" for 30 s of game time at 60
// frames a second, with its traffic (every car on the city's loops that the
// scene holds), its 40 sidewalk civilians and the crowd area spawning while
// the hero stands in it, next to the same scene with the civilians and the
// crowd area taken out before the first frame. Reported per run: ms per
// frame, game seconds per machine second, traffic cars, civilians and crowd
// walkers alive at the end.
#include "app/game_types.h"
#include "engine/engine.h"

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include <chrono>
#include <string>

namespace {

constexpr double kGameSeconds = 30.0;
// On the crowd area's north edge, clear of its lanes: it spawns from the first second.
constexpr glm::vec3 kInTheCrowd{264.0f, 0.05f, 57.0f};

int traffic_cars(const engine::Scene& scene) {
  int n = 0;
  scene.for_each([&](engine::Object& o) {
    const std::string& t = o.tag();
    if (o.active() && (t.rfind("traffic", 0) == 0 || t.rfind("traf", 0) == 0)) ++n;
  });
  return n;
}

void BM_Extras(benchmark::State& state) {
  const bool extras = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineConfig config;
    config.store = engine::make_memory_store();
    auto e = make_game_engine(std::move(config));
    e->store().write_int("Levelnumber", 0);
    e->load_now("Scene1");
    engine::Scene& scene = *e->scene();
    if (!extras) {
      for (const char* path : {"/Civilians", "/Crowd"})
        if (engine::Object* o = scene.at_path(path)) scene.destroy(*o);
    }
    e->run_frames(2);
    scene.at_path("/3rdPersonController")->set_position(kInTheCrowd);
    const int frames = static_cast<int>(kGameSeconds / e->clock().frame_time() + 0.5);
    double seconds = 0.0;
    state.ResumeTiming();

    for (int f = 0; f < frames; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      e->frame();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    state.PauseTiming();
    if (e->scene() != &scene) state.SkipWithError("the scene changed");
    state.counters["traffic_cars"] = traffic_cars(scene);
    state.counters["civilians"] = static_cast<double>(scene.find_all_with_tag("Civilian").size());
    state.counters["crowd_walkers"] = static_cast<double>(scene.find_all_with_tag("populate1").size());
    state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
    state.counters["game_s_per_s"] = kGameSeconds / seconds;
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Extras)->ArgNames({"extras"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
