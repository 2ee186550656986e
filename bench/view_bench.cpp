// Frames per second of the window on SDL's offscreen driver (Mesa's software
// renderer where there is no GPU), on the game's busiest views (the mission
// start downtown, the boulevard, a street in traffic, a drive through the
// traffic, the garage) and at two sizes, 1280x720 and 2400x1080 (a wide
// phone), and the mission start with its 3D fixed at smaller shares of the
// window. Each frame is the whole frame: the engine's step, the 3D picture,
// the UI, and the swap, waited for.
//
// Besides `fps` every view prints its frame-time breakdown (the mean
// milliseconds of each phase over frames timed exactly, see
// engine/view/frame_profile.h) and the yardstick: the same triangles drawn
// with one flat shader in one draw call (`flat_ms`), with `x_flat`, the
// frame's time as a multiple of it. For two cores:
//   taskset -c 0,1 env LP_NUM_THREADS=2 build/bench/view_bench --benchmark_counters_tabular=true
#include "app/game_types.h"
#include "engine/scene.h"
#include "engine/view/window.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>

// Every allocation of the program is counted, so that a frame's can be.
// (GCC takes the free() in the replaced delete for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}  // namespace
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFrames = 240;
constexpr int kExactFrames = 60;

// Buildings down both sides of a long road, cars in four lanes, lamp posts:
// exactly `boxes` boxes in all.
std::string street(int boxes) {
  std::ostringstream s;
  s << R"({ "format": 1, "objects": [
    { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "SunLight" } ] },
    { "name": "Camera", "position": [0, 4, -8], "rotation": [12, 0, 0],
      "components": [ { "type": "Camera", "fov": 60, "farClip": 600, "fogEnd": 450 } ] })";
  int made = 0;
  auto box = [&](float x, float y, float z, float w, float h, float d, float r, float g, float b) {
    s << ",\n    { \"name\": \"B" << made++ << "\", \"position\": [" << x << ", " << y << ", " << z
      << "], \"components\": [ { \"type\": \"Shape\", \"size\": [" << w << ", " << h << ", " << d
      << "], \"color\": [" << r << ", " << g << ", " << b << ", 1] } ] }";
  };
  box(0, -0.05f, 250, 24, 0.1f, 520, 0.25f, 0.25f, 0.27f);  // the road
  for (int i = 0; made < boxes; ++i) {
    const float z = static_cast<float>(i) * 6.0f;
    const float tall = 8.0f + static_cast<float>((i * 37) % 23);
    box(-20, tall / 2, z, 12, tall, 5.5f, 0.75f, 0.68f, 0.55f);
    if (made < boxes) box(20, (tall + 4) / 2, z + 3, 12, tall + 4, 5.5f, 0.62f, 0.66f, 0.72f);
    if (made < boxes) box(-10.5f, 2.5f, z, 0.3f, 5, 0.3f, 0.3f, 0.3f, 0.32f);
    if (made < boxes) box(-7.5f + 5.0f * static_cast<float>(i % 4), 0.8f, z + 1.5f, 1.9f, 1.4f, 4.2f,
                          0.2f + 0.2f * static_cast<float>(i % 3), 0.25f, 0.7f - 0.2f * static_cast<float>(i % 3));
  }
  s << "\n  ] }";
  return s.str();
}

double process_cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3);
}

void run(engine::view::Window& window, int frames) {
  for (int i = 0; i < frames; ++i) window.frame(1.0 / 60.0);
}

using Open = std::function<void(engine::Engine&, engine::view::Window&)>;

// `dynamic`: with dynamic resolution, which has time to settle first.
void frames_per_second(benchmark::State& state, const Open& open, bool dynamic = false) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto game = make_game_engine({});
  engine::view::WindowOptions options;
  options.vsync = false;
  options.dynamic_resolution = dynamic;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  engine::view::Window window(*game, options);
  open(*game, window);
  if (dynamic) run(window, 600);
  window.finish();
  const double cpu_before = process_cpu_ms();
  for (auto _ : state) window.frame(1.0 / 60.0);
  window.finish();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The work of a frame on every thread (the renderer's own threads too),
  // which a busy machine disturbs less than the wall time.
  state.counters["cpu_ms"] = (process_cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = window.draw_calls();
  state.counters["ui_calls"] = window.ui_draw_calls();
  // Allocations a frame: the whole frame's, and the engine's own (headless
  // frames of the same scene), the rest being the view's.
  const long before_frames = allocations.load();
  run(window, 30);
  state.counters["allocs"] = static_cast<double>(allocations.load() - before_frames) / 30.0;
  const long before_engine = allocations.load();
  for (int i = 0; i < 30; ++i) game->frame();
  state.counters["engine_allocs"] = static_cast<double>(allocations.load() - before_engine) / 30.0;
  state.counters["share"] = window.resolution_scale();

  // The breakdown, timed exactly on frames of their own (the waits slow them
  // a little), at the share the frames above ended at.
  window.set_resolution(false, window.resolution_scale());
  window.set_exact_timing(true);
  for (int i = 0; i < kExactFrames; ++i) window.frame(1.0 / 60.0);
  const engine::view::FrameTimes t = window.breakdown();
  window.set_exact_timing(false);
  using P = engine::view::FramePhase;
  const std::pair<const char*, P> phases[] = {{"engine_ms", P::Engine}, {"walk_ms", P::Walk}, {"batch_ms", P::Batch},
                                              {"draw_ms", P::Draw},     {"post_ms", P::Post}, {"ui_ms", P::Ui},
                                              {"swap_ms", P::Swap}};
  for (const auto& [name, phase] : phases) state.counters[name] = t[phase];
  // The UI's pixels a frame (thousands; see engine::view::UiCost).
  const engine::view::UiCost ui = window.ui_cost();
  state.counters["ui_kpx"] = ui.pixels / 1e3;
  state.counters["ui_blend_kpx"] = ui.blended / 1e3;
  state.counters["ui_tex_kpx"] = ui.textured / 1e3;
  state.counters["ui_build_ms"] = ui.build_ms;
  state.counters["ui_tris"] = static_cast<double>(ui.triangles);
  const engine::view::Window::Baseline flat = window.flat_baseline(10);
  state.counters["triangles"] = static_cast<double>(flat.triangles);
  state.counters["flat_ms"] = flat.ms;
  state.counters["x_flat"] = flat.ms > 0 ? t.total() / flat.ms : 0.0;
  // The fill: screens of fragments drawn and passing the depth test, and the
  // ground's flat layers one by one (on stderr, drawn / seen in screens).
  const engine::view::FragmentCount frags = window.fragments();
  state.counters["frags"] = frags.rasterized;
  state.counters["frags_passed"] = frags.passed;
  double ground = 0.0;
  std::ostringstream layers;
  layers << state.range(0) << "x" << state.range(1) << " ground layers (y: triangles, drawn / seen screens):";
  for (const auto& l : frags.layers) {
    ground += l.rasterized;
    layers << "  " << l.y << ": " << l.triangles << ", " << l.rasterized << " / " << l.seen;
  }
  layers << "  rest: " << frags.rest.triangles << ", " << frags.rest.rasterized << " / " << frags.rest.seen << "\n";
  std::fputs(layers.str().c_str(), stderr);
  state.counters["ground_frags"] = ground;
  state.SetLabel(window.renderer_name());
}

// Mission 1 as the level selection opens it: the hero at his start on
// Downtown Avenue, the street running north between the towers, the HUD.
void BM_MissionStart(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.store().write_int("Levelnumber", 0);
    game.load_now("Scene1");
    run(window, 120);  // past the fade-in
  });
}

// The same start with the camera turned right (E held) to look east down
// Main Boulevard, the longest view of the city.
void BM_MissionStartBoulevard(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.store().write_int("Levelnumber", 0);
    game.load_now("Scene1");
    run(window, 60);
    game.input().feed_key("e", true);
    run(window, 40);
    game.input().feed_key("e", false);
    run(window, 60);
  });
}

// A street in traffic: the hero on the sidewalk of Inner Ring East, looking
// north as the inner ring's first five cars come round the corner towards
// him and pass.
void BM_StreetInTraffic(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.store().write_int("Levelnumber", 0);
    game.load_now("Scene1");
    run(window, 60);
    game.scene()->at_path("/3rdPersonController")->set_position({108.5f, 0.2f, 30.0f});
    run(window, 510);  // 9.5 s in: the cars are in sight
  });
}

// The mission start with dynamic resolution: the share of the window the 3D
// settles at (`share`) to keep sixty frames a second.
void BM_MissionStartDynamic(benchmark::State& state) {
  frames_per_second(
      state,
      [](engine::Engine& game, engine::view::Window& window) {
        game.store().write_int("Levelnumber", 0);
        game.load_now("Scene1");
        run(window, 120);
      },
      true);
}

void BM_Garage(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.load_now("Garage");
    run(window, 120);
  });
}

void BM_MainMenu(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.load_now("MainMenu");
    run(window, 90);
  });
}

void BM_Street1000Boxes(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.load_text("Street", street(1000));
    run(window, 90);
  });
}

// The floor under every view: a camera and nothing else, so a frame is the
// clear, the engine's empty frame and the swap.
void BM_EmptyFrame(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.load_text("Empty", R"({ "format": 1, "objects": [
      { "name": "Camera", "components": [ { "type": "Camera", "farClip": 600 } ] } ] })");
    run(window, 30);
  });
}

#define VIEW_BENCH(name)                                                                                       \
  BENCHMARK(name)->Args({1280, 720})->Args({2400, 1080})->Iterations(kFrames)->UseRealTime()->Unit(         \
      benchmark::kMillisecond)

VIEW_BENCH(BM_MissionStart);
VIEW_BENCH(BM_MissionStartBoulevard);
VIEW_BENCH(BM_StreetInTraffic);
VIEW_BENCH(BM_MissionStartDynamic);
VIEW_BENCH(BM_Garage);
VIEW_BENCH(BM_MainMenu);
VIEW_BENCH(BM_Street1000Boxes);
VIEW_BENCH(BM_EmptyFrame);

// The hero's coupe on Ring Road South, overtaking the first group of the
// ring's traffic in the inner lane, seen from the car camera's chase view.
void BM_Scene1DriveInTraffic(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game, engine::view::Window& window) {
    game.store().write_int("Levelnumber", 0);
    game.load_now("Scene1");
    engine::Scene& scene = *game.scene();
    engine::Object& car = *scene.at_path("/PlayerCar/Car1");
    engine::Object& hero = *scene.at_path("/3rdPersonController");
    car.set_position({-40.0f, 0.0f, -301.75f});
    car.set_euler_angles({0.0f, 90.0f, 0.0f});
    run(window, 2);
    game.send_message(car, "Act", engine::Arg::of(hero));
    game.input().feed_key("w", true);
  });
}
VIEW_BENCH(BM_Scene1DriveInTraffic);

}  // namespace
namespace {

// The mission start with the 3D fixed at a share of the window (tenths):
// what a smaller picture saves in the 3D draw against what stretching it to
// the window's size costs (`post_ms`). On a software renderer the stretch,
// a filtered read of every pixel, costs about what the smaller picture
// saves or more, so the dynamic resolution rightly stays at full size there.
void BM_MissionStartAtShare(benchmark::State& state) {
  const float share = static_cast<float>(state.range(2)) / 10.0f;
  frames_per_second(state, [share](engine::Engine& game, engine::view::Window& window) {
    game.store().write_int("Levelnumber", 0);
    game.load_now("Scene1");
    window.set_resolution(false, share);
    run(window, 120);
  });
}
BENCHMARK(BM_MissionStartAtShare)
    ->Args({1280, 720, 10})
    ->Args({1280, 720, 6})
    ->Args({2400, 1080, 10})
    ->Args({2400, 1080, 6})
    ->Iterations(kFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
