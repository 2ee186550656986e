// The engine's own cost: pending steps, an update frame, and a scene load,
// each next to the bare loop or parse it stands on.
#include "app/game_types.h"
#include "engine/engine.h"
#include "engine/loader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <queue>

namespace {

// Times three jobs of the engine (running scheduled steps, updating a frame, loading a scene) and,
// beside each, a plain version of the work: a priority queue, a loop of virtual calls, a JSON
// parse. The engine runs share one way of building an engine that knows the counting component,
// and the larger scenes come from generated text. Setup stays outside the timed loops, and the
// rates are per step, per object or per byte, so paired runs can be compared.
class Counter : public engine::Component {
 public:
  int count = 0;
  void update() override { ++count; }
  void tick() { ++count; }
  static void describe(engine::TypeBuilder<Counter>& t) { t.field("count", &Counter::count).step("tick", &Counter::tick); }
};

std::string scene_text(int objects) {
  std::string s = "{ \"format\": 1, \"objects\": [\n";
  for (int i = 0; i < objects; ++i) {
    s += "  { \"name\": \"Object" + std::to_string(i) + "\", \"tag\": \"Untagged\", \"position\": [" +
         std::to_string(i) + ", 0, 0], \"components\": [ { \"type\": \"Counter\", \"count\": " + std::to_string(i) +
         " }, { \"type\": \"Text\", \"text\": \"label " + std::to_string(i) + "\" } ]";
    // Objects 10, 20, 30 and so on get a child, object 0 does not: 5,000 objects bring 499
    // children with them.
    s += (i % 10 == 0 && i > 0) ? ", \"children\": [ { \"name\": \"Child\", \"components\": [ { \"type\": \"Text\" } ] } ] }"
                                : " }";
    s += i + 1 < objects ? ",\n" : "\n";
  }
  return s + "] }\n";
}

std::unique_ptr<engine::Engine> make_engine() {
  engine::EngineConfig config;
  config.content_dir = std::filesystem::temp_directory_path().string();
  auto e = make_game_engine(std::move(config));
  // The type has to be registered before any scene text that names "Counter" is loaded.
  e->types().add<Counter>("Counter");
  return e;
}

// ---- 100,000 pending steps ----

void BM_Steps_Engine(benchmark::State& state) {
  auto e = make_engine();
  e->load_text("Bench", R"({ "format": 1, "objects": [ { "name": "C", "components": [ { "type": "Counter" } ] } ] })");
  auto& c = *e->scene()->roots()[0]->get<Counter>();
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) c.schedule("tick", (i % 100) * 0.001);
    e->frame();  // 1/60 s: every step is due
  }
  benchmark::DoNotOptimize(c.count);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Steps_Engine)->Unit(benchmark::kMillisecond);

void BM_Steps_BareQueue(benchmark::State& state) {
  // A priority queue of (due, seq) with a call through std::function.
  struct Item {
    double due;
    std::uint64_t seq;
    std::function<void()> fn;
    // With std::greater the queue gives the earliest due item first, and seq settles ties in the
    // order of pushing: items 0 and 100 are both due at 0, and item 0 comes out first.
    bool operator>(const Item& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  int count = 0;
  for (auto _ : state) {
    std::priority_queue<Item, std::vector<Item>, std::greater<>> q;
    for (int i = 0; i < 100000; ++i) q.push({(i % 100) * 0.001, std::uint64_t(i), [&] { ++count; }});
    while (!q.empty()) {
      // Called before the pop, because top() is a reference into the queue and the pop destroys
      // the item.
      q.top().fn();
      q.pop();
    }
  }
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Steps_BareQueue)->Unit(benchmark::kMillisecond);

// ---- a frame of 10,000 updating objects ----

void BM_Frame_Engine(benchmark::State& state) {
  auto e = make_engine();
  e->load_text("Bench", scene_text(10000));
  // One frame runs untimed, so work done only on a scene's first frame stays out of the figures.
  e->frame();
  for (auto _ : state) e->frame();
  // Counts the 10,000 objects that carry a Counter; the 999 children hold only a Text and are left
  // out of the rate.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame_Engine)->Unit(benchmark::kMicrosecond);

void BM_Frame_BareVirtualCalls(benchmark::State& state) {
  struct Base {
    virtual ~Base() = default;
    virtual void update() = 0;
  };
  struct Impl : Base {
    int count = 0;
    void update() override { ++count; }
  };
  // Each item is its own heap allocation reached through a base pointer, so the loop pays for the
  // pointer chase as well as the virtual call.
  std::vector<std::unique_ptr<Base>> items;
  for (int i = 0; i < 10000; ++i) items.push_back(std::make_unique<Impl>());
  for (auto _ : state)
    for (auto& item : items) item->update();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame_BareVirtualCalls)->Unit(benchmark::kMicrosecond);

// ---- loading a 5,000-object scene ----

void BM_Load_Engine(benchmark::State& state) {
  auto e = make_engine();
  // Built once outside the loop, so the cost of putting the text together is not timed.
  const std::string text = scene_text(5000);
  for (auto _ : state) e->load_text("Bench", text);
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Load_Engine)->Unit(benchmark::kMillisecond);

void BM_Load_ParseWithLines(benchmark::State& state) {
  const std::string text = scene_text(5000);
  // The parsed result is handed to DoNotOptimize so that the compiler cannot drop the parse as
  // unused.
  for (auto _ : state) benchmark::DoNotOptimize(engine::parse_json_doc(text, "bench.json"));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Load_ParseWithLines)->Unit(benchmark::kMillisecond);

void BM_Load_BareJsonParse(benchmark::State& state) {
  const std::string text = scene_text(5000);
  // The arguments after the text mean no callback, exceptions on errors, and comments in the text
  // skipped.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, true, true));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Load_BareJsonParse)->Unit(benchmark::kMillisecond);

}  // namespace
