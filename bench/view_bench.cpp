// Frames per second of the window at 1280x720 on SDL's offscreen driver
// (Mesa's software renderer where there is no GPU): the main menu, a street
// of 1,000 boxes seen from a chase camera, and a drive through the mission
// scene's traffic. Each frame is the whole frame: the engine's step, the 3D
// picture, the UI, and the swap, waited for.
#include "app/game_types.h"
#include "engine/view/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

constexpr int kFrames = 240;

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

void frames_per_second(benchmark::State& state, const std::function<void(engine::Engine&)>& open) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto game = make_game_engine({});
  engine::view::WindowOptions options;
  options.vsync = false;
  engine::view::Window window(*game, options);
  open(*game);
  for (int i = 0; i < 90; ++i) window.frame(1.0 / 60.0);  // past the fade-in
  window.finish();
  for (auto _ : state) {
    window.frame(1.0 / 60.0);
    window.finish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = window.draw_calls();
  state.SetLabel(window.renderer_name());
}

void BM_MainMenu(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game) { game.load_now("MainMenu"); });
}
BENCHMARK(BM_MainMenu)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Street1000Boxes(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game) { game.load_text("Street", street(1000)); });
}
BENCHMARK(BM_Street1000Boxes)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

// The hero's coupe on Ring Road South, overtaking the first group of the
// ring's traffic in the inner lane, seen from the car camera's chase view.
void BM_Scene1DriveInTraffic(benchmark::State& state) {
  frames_per_second(state, [](engine::Engine& game) {
    game.store().write_int("Levelnumber", 0);
    game.load_now("Scene1");
    engine::Scene& scene = *game.scene();
    engine::Object& car = *scene.at_path("/PlayerCar/Car1");
    engine::Object& hero = *scene.at_path("/3rdPersonController");
    car.set_position({-40.0f, 0.0f, -301.75f});
    car.set_euler_angles({0.0f, 90.0f, 0.0f});
    game.run_frames(2);
    game.send_message(car, "Act", engine::Arg::of(hero));
    game.input().feed_key("w", true);
  });
}
BENCHMARK(BM_Scene1DriveInTraffic)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
