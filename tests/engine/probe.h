// A component for engine tests: it writes every hook and step it runs to a
// journal, so tests can check what ran and in which order.
#pragma once

#include "engine/engine.h"
#include "engine/ui.h"

#include <string>
#include <vector>

namespace test {

// Components append a line to one process-wide journal for each hook or step they run, and tests
// read the lines back in order. Probe joins its label to the hook or step name, so several probes
// can be told apart; Ticker writes from a coroutine. Scenes and schedule calls reach both by name,
// so register_probes has to run on an engine before it opens a scene that uses them. The journal
// outlives any one engine, so lines stay until a test clears it.
std::vector<std::string>& journal();

class Probe : public engine::Component {
 public:
  std::string label = "p";
  bool log_updates = false;
  int number = 0;
  float speed = 1.0f;
  glm::vec3 offset{0.0f};
  engine::ObjectRef target;
  engine::ComponentRef<engine::Text> caption;
  engine::List<engine::ObjectRef> items;
  engine::Template spawn;
  std::string next_scene;

  void note(const std::string& what) { journal().push_back(label + ":" + what); }

  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void start() override { note("start"); }
  void update() override {
    if (log_updates) note("update");
  }
  void on_destroy() override { note("destroy"); }

  // Steps.
  void a() { note("a"); }
  void b() { note("b"); }
  void c() { note("c"); }
  void two_at_once() {  // equal due times, scheduled in this order
    schedule("a", 1.0);
    schedule("b", 1.0);
  }
  // The scheduler-returns line comes before the one from a: even a zero delay queues the step and
  // does not call it from here.
  void zero_delay() {
    schedule("a", 0.0);
    note("scheduler-returns");
  }
  void uses_target() {
    note("before");
    target->set_name("touched");
    note("after");
  }
  // number is read when the step runs, so a test can point it past the end of items; the step then
  // stops at that access and writes no after line.
  void uses_list() {
    note("before");
    items[number]->set_active(false);
    note("after");
  }
  void load_then_continue() {
    engine().request_load(next_scene);
    note("after-load-request");
  }
  void hide_self() { object().set_active(false); }
  // Each run queues the next with no delay, so the queue never runs dry.
  void again() {
    note("again");
    schedule("again", 0.0);
  }
  int add(int n) {
    number += n;
    return number;
  }
  // A null sender is allowed and is written as nobody.
  void hello(engine::Object* from) { note(std::string("hello from ") + (from ? from->name() : "nobody")); }

  // The quoted names are what scene files and schedule calls must use, so renaming one here breaks
  // the tests that spell it out.
  static void describe(engine::TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label)
        .field("log_updates", &Probe::log_updates)
        .field("number", &Probe::number)
        .field("speed", &Probe::speed)
        .field("offset", &Probe::offset)
        .field("target", &Probe::target)
        .field("caption", &Probe::caption)
        .field("items", &Probe::items)
        .field("spawn", &Probe::spawn)
        .field("next_scene", &Probe::next_scene)
        .step("a", &Probe::a)
        .step("b", &Probe::b)
        .step("c", &Probe::c)
        .step("two_at_once", &Probe::two_at_once)
        .step("zero_delay", &Probe::zero_delay)
        .step("uses_target", &Probe::uses_target)
        .step("uses_list", &Probe::uses_list)
        .step("load_then_continue", &Probe::load_then_continue)
        .step("hide_self", &Probe::hide_self)
        .step("again", &Probe::again)
        .handler("add", &Probe::add)
        .handler("hello", &Probe::hello);
  }
};

// Writes journal lines from a routine: "tick N" every `speed` seconds.
class Ticker : public engine::Component {
 public:
  float speed = 1.0f;
  int ticks = 0;
  void on_enable() override { start_routine(run()); }
  // The wait comes first, so nothing is written until speed seconds after enabling. speed is read
  // again on each round, so a change takes effect from the next wait.
  engine::Routine run() {
    for (;;) {
      co_await engine::wait_seconds(speed);
      ++ticks;
      journal().push_back("tick " + std::to_string(ticks));
    }
  }
  static void describe(engine::TypeBuilder<Ticker>& t) { t.field("speed", &Ticker::speed).field("ticks", &Ticker::ticks); }
};

inline void register_probes(engine::Engine& e) {
  e.types().add<Probe>("Probe");
  e.types().add<Ticker>("Ticker");
}

}  // namespace test
