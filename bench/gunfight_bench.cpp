// A long gunfight in the mission scene: 10 gunmen on the airport's apron
// shooting at the hero for 60 s of game time at 60 frames a second. Every
// shot leaves a bullet, a muzzle flash and a report, every hit on him takes
// its bullet; what removes itself must keep the scene from piling up.
// Reported per run: objects alive at the end and at the most, milliseconds
// per frame, game seconds per machine second, and Bullet's overlapping
// pairs (of boxes in its broadphase) per frame on average and at the most. With aiming 0 he takes
// the bullets (with health enough to last); with aiming 1 he stands in the
// armed stance, where they fly past him and go only by their own timers.
// The run with no gunmen is the scene's own cost.
#include "app/game_types.h"
#include "combat/arbi_controller.h"
#include "combat/health.h"
#include "engine/engine.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/physics.h"
#include "engine/ui.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr glm::vec3 kApron{175.0f, 0.0f, -402.5f};
constexpr double kGameSeconds = 60.0;

int objects_in(const engine::Scene& scene) {
  int n = 0;
  scene.for_each([&](engine::Object&) { ++n; });
  return n;
}

void BM_Gunfight(benchmark::State& state) {
  const int gunmen = static_cast<int>(state.range(0));
  const bool aiming = state.range(1) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineConfig config;
    config.store = engine::make_memory_store();
    auto e = make_game_engine(std::move(config));
    e->store().write_int("Levelnumber", 0);
    e->load_now("Scene1");
    e->run_frames(2);
    engine::Scene& scene = *e->scene();
    engine::Object& hero = *scene.at_path("/3rdPersonController");
    hero.set_position(kApron + glm::vec3(0, 0.05f, 0));
    hero.get<combat::HealthCount>()->HealthValue = 1000000;
    if (aiming) hero.get<combat::ArbiController>()->lockOn();
    // In a half ring 12 to 16 m off, facing him.
    for (int i = 0; i < gunmen; ++i) {
      const float a = 3.14159265f * (0.1f + 0.8f * i / std::max(gunmen - 1, 1));
      const float r = 12.0f + 4.0f * (i % 2);
      const glm::vec3 at = kApron + glm::vec3(r * std::cos(a), 0, r * std::sin(a));
      scene.instantiate(engine::Template("gunman"), at, glm::quat(1, 0, 0, 0));
    }
    e->run_frames(1);
    const int at_start = objects_in(scene);
    const int frames = static_cast<int>(kGameSeconds / e->clock().frame_time() + 0.5);
    int most = at_start;
    double seconds = 0.0;
    btDiscreteDynamicsWorld& bullet = engine::dynamics_world(*scene.system<engine::PhysicsWorld>());
    double pairs = 0.0;
    int most_pairs = 0;
    state.ResumeTiming();

    for (int f = 0; f < frames; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      e->frame();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.PauseTiming();
      if (f % 30 == 0) most = std::max(most, objects_in(scene));
      const int now = bullet.getPairCache()->getNumOverlappingPairs();
      pairs += now;
      most_pairs = std::max(most_pairs, now);
      state.ResumeTiming();
    }

    state.PauseTiming();
    if (e->scene() != &scene || scene.name() != "Scene1") state.SkipWithError("the scene changed during the fight");
    state.counters["objects_start"] = at_start;
    state.counters["objects_end"] = objects_in(scene);
    state.counters["objects_most"] = most;
    state.counters["hero_health_lost"] = 1000000 - hero.get<combat::HealthCount>()->HealthValue;
    state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
    state.counters["game_s_per_s"] = kGameSeconds / seconds;
    state.counters["pairs"] = pairs / frames;
    state.counters["pairs_most"] = most_pairs;
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Gunfight)
    ->ArgNames({"gunmen", "aiming"})
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
