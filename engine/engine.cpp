// The frame loop, scene loading, calls, and the queues of pending steps and
// routines. The order of a frame is written down in engine.h.
#include "engine/engine.h"

#include "engine/animation.h"
#include "engine/loader.h"
#include "engine/ui.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {
// Due times are sums of frame times; allow for their rounding.
constexpr double kTimeEpsilon = 1e-6;

bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
}  // namespace

Engine::Engine(EngineConfig config)
    : content_dir_(std::move(config.content_dir)),
      settings_(std::move(config.settings)),
      store_(config.store ? std::move(config.store) : make_memory_store()),
      links_(log_),
      services_{*store_, settings_, ads_, links_, log_, audio_, clock_, input_} {
  clock_.set_frame_time(settings_.frame_time);
  input_.set_journal(&journal_);
  ads_.set_journal(&journal_);
  if (!content_dir_.empty()) build_ = BuildList::load(content_dir_);
  register_engine_types(types_);
  register_animation_types(types_);
}

Engine::~Engine() {
  clear_routines();
  steps_.clear();
  scene_.reset();
}

// ---- scenes ---------------------------------------------------------------

void Engine::request_load(std::string name) { pending_load_ = LoadRequest{std::move(name), -1}; }
void Engine::request_load(int build_index) { pending_load_ = LoadRequest{"", build_index}; }

std::unique_ptr<Scene> Engine::build_scene(const std::string& name, int index) {
  std::string scene_name = name;
  if (scene_name.empty()) {
    if (index < 0 || index >= static_cast<int>(build_.names().size()))
      throw LoadError("there is no scene at build position " + std::to_string(index));
    scene_name = build_.names()[index];
  } else {
    auto found = build_.index_of(scene_name);
    if (!found) throw LoadError("there is no scene named \"" + scene_name + "\" in the build");
    index = *found;
  }
  return SceneLoader(*this).load_file(scene_name, index, build_.file_of(scene_name));
}

void Engine::install(std::unique_ptr<Scene> scene) {
  // The old scene goes with every pending step and routine it had.
  clear_routines();
  steps_.clear();
  scene_.reset();
  fixed_accumulator_ = 0.0;
  scene_ = std::move(scene);
  scene_start_ = clock_.now();
  scene_->start_running();
}

void Engine::load_now(const std::string& name) {
  pending_load_.reset();
  install(build_scene(name, -1));
}

void Engine::load_now(int build_index) {
  pending_load_.reset();
  install(build_scene("", build_index));
}

void Engine::load_text(const std::string& name, const std::string& json_text, const std::string& file_label) {
  pending_load_.reset();
  install(SceneLoader(*this).load_text(name, json_text, file_label));
}

void Engine::apply_requested_load() {
  if (!pending_load_) return;
  LoadRequest request = std::move(*pending_load_);
  pending_load_.reset();
  try {
    install(build_scene(request.name, request.index));
    last_load_error_.clear();
  } catch (const std::exception& e) {
    last_load_error_ = e.what();
    log_.write(std::string("scene load failed: ") + e.what());
  }
}

// ---- frames ---------------------------------------------------------------

void Engine::frame() {
  journal_.frame_begins(clock_.frame_time(), screen_w_, screen_h_);
  input_.begin_frame();
  clock_.begin_frame();
  if (!scene_) {
    apply_requested_load();
    return;
  }
  Scene& scene = *scene_;
  scene.run_starts();

  fixed_accumulator_ += clock_.delta();
  int fixed_steps = 0;
  while (fixed_accumulator_ + kTimeEpsilon >= Clock::kFixedStep && fixed_steps < 10) {
    fixed_accumulator_ -= Clock::kFixedStep;
    ++fixed_steps;
    scene.run_fixed_updates();
    scene.step_systems(Clock::kFixedStep);
  }
  if (fixed_steps == 10) fixed_accumulator_ = 0.0;  // never spiral on a long frame

  scene.run_starts();
  scene.run_updates();
  run_due_steps();
  run_due_routines();
  scene.flush_destroyed();
  gui_.begin(screen_w_, screen_h_, clock_.delta());
  scene.run_gui(gui_);
  apply_requested_load();
}

void Engine::run_frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void Engine::run_seconds(double real_seconds) {
  const double frames = std::round(real_seconds / clock_.frame_time());
  // Checked before the conversion: NaN or a count past int has no int value.
  if (!(frames >= 0 && frames <= INT_MAX)) throw ValueError("cannot run " + std::to_string(real_seconds) + " seconds");
  run_frames(static_cast<int>(frames));
}

// ---- calls ----------------------------------------------------------------

void Engine::report_failure(const Component* c, std::string_view what, const std::exception& e) {
  std::string line = dynamic_cast<const MissingReference*>(&e) ? "MissingReference" : "error";
  line += " in ";
  if (c) line += c->type_name() + ".";
  line += std::string(what);
  if (c) line += " on " + c->object().path();
  line += ": ";
  line += e.what();
  log_.write(std::move(line));
}

bool Engine::commit(WriteGroup& group, const Component* c, std::string_view what) {
  try {
    group.commit();
    return true;
  } catch (const std::exception& e) {
    report_failure(c, what, e);
    return false;
  }
}

nlohmann::json Engine::call(Component& target, std::string_view op, const Arg& arg) {
  const OpInfo* info = target.type().op(op);
  if (!info) throw ValueError(target.type_name() + " has no operation " + std::string(op));
  WriteGroup group(*store_);
  nlohmann::json result;
  try {
    result = info->invoke(target, arg);
  } catch (const ArgumentError&) {
    throw;  // the caller's mistake; anything else is the game's and is only logged
  } catch (const std::exception& e) {
    report_failure(&target, op, e);
  }
  group.commit();
  return result;
}

void Engine::send_message(Object& object, std::string_view name, const Arg& arg) {
  WriteGroup group(*store_);  // every receiver's writes land together
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component& c = *object.components()[i];
    if (const OpInfo* info = c.type().op(name)) guarded(&c, name, [&] { info->invoke(c, arg); });
  }
  commit(group, nullptr, name);
}

void Engine::run_bindings(const List<Binding>& bindings) {
  WriteGroup group(*store_);  // one press: the writes of all its calls land together
  // Copied: a handler may change the list it was called from.
  const std::vector<Binding> calls(bindings.begin(), bindings.end());
  for (const Binding& b : calls) {
    Component* target = b.target.try_get();
    if (!target) {
      log_.write("MissingReference: a button's binding to " + b.op + " has lost its target");
      continue;
    }
    const OpInfo* info = target->type().op(b.op);
    if (info) guarded(target, b.op, [&] { info->invoke(*target, b.arg); });
  }
  commit(group, nullptr, "button press");
}

// ---- steps and routines ---------------------------------------------------

void Engine::schedule(Component& target, std::string_view step, double delay) {
  const OpInfo* op = target.type().op(step);
  if (!op) throw ValueError(target.type_name() + " has no step " + std::string(step));
  steps_.push_back({clock_.now() + std::max(0.0, delay), next_seq_++, target.handle(), op});
  std::push_heap(steps_.begin(), steps_.end(), [](const auto& a, const auto& b) { return later(a, b); });
}

void Engine::schedule_destroy(Object& object, double delay) {
  steps_.push_back({clock_.now() + std::max(0.0, delay), next_seq_++, object.handle(), nullptr});
  std::push_heap(steps_.begin(), steps_.end(), [](const auto& a, const auto& b) { return later(a, b); });
}

void Engine::run_due_steps() {
  // Steps scheduled while this phase runs wait for the next frame, even with
  // a delay of 0: no step ever runs inside the one that scheduled it, and a
  // step that reschedules itself cannot hold the frame.
  const std::uint64_t limit = next_seq_;
  const double now = clock_.now() + kTimeEpsilon;
  auto cmp = [](const auto& a, const auto& b) { return later(a, b); };
  while (!steps_.empty() && steps_.front().due <= now && steps_.front().seq < limit) {
    std::pop_heap(steps_.begin(), steps_.end(), cmp);
    const PendingStep step = steps_.back();
    steps_.pop_back();
    void* target = Slots::get(step.target);
    if (!target) continue;  // its component or object is gone
    if (!step.op) {
      auto* object = static_cast<Object*>(target);
      object->scene().destroy(*object);
      continue;
    }
    auto* c = static_cast<Component*>(target);
    if (c->object().destroyed()) continue;
    guarded(c, step.op->name, [&] { step.op->invoke(*c, Arg{}); });
  }
}

void Engine::start_routine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  if (!owner.object().active()) {
    h.destroy();  // a routine never runs on an inactive object
    return;
  }
  routines_.push_back({h, owner.handle(), clock_.now(), next_routine_seq_++, false});
  resume_routine(routines_.size() - 1);
  sweep_routines();
}

void Engine::sweep_routines() {
  // Never while a routine is running: its own frame may be among the dead.
  if (routine_depth_ > 0 || in_routine_phase_) return;
  std::erase_if(routines_, [](const RoutineEntry& r) {
    if (r.dead && r.coroutine) r.coroutine.destroy();
    return r.dead;
  });
}

void Engine::resume_routine(std::size_t index) {
  Routine::Handle h = routines_[index].coroutine;
  auto* owner = static_cast<Component*>(Slots::get(routines_[index].owner));
  if (!owner || !owner->object().active()) {
    routines_[index].dead = true;
    return;
  }
  h.promise().wait = 0.0;
  ++routine_depth_;
  {
    WriteGroup group(*store_);  // one stretch of a routine, like one step
    h.resume();
    commit(group, static_cast<Component*>(Slots::get(routines_[index].owner)), "routine");
  }
  --routine_depth_;
  RoutineEntry& entry = routines_[index];  // the vector may have grown meanwhile
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      report_failure(Slots::get(entry.owner) ? owner : nullptr, "routine", e);
    }
    entry.dead = true;
  } else if (h.done()) {
    entry.dead = true;
  } else if (!entry.dead) {
    entry.due = clock_.now() + std::max(0.0, h.promise().wait);
    entry.seq = next_routine_seq_++;
  }
}

void Engine::run_due_routines() {
  if (routines_.empty()) return;
  in_routine_phase_ = true;
  const std::uint64_t limit = next_routine_seq_;
  const double now = clock_.now() + kTimeEpsilon;
  // Due routines in the order they became due, then in order of their waits.
  std::vector<std::pair<std::pair<double, std::uint64_t>, std::size_t>> due;
  for (std::size_t i = 0; i < routines_.size(); ++i)
    if (!routines_[i].dead && routines_[i].due <= now && routines_[i].seq < limit)
      due.push_back({{routines_[i].due, routines_[i].seq}, i});
  std::sort(due.begin(), due.end());
  for (const auto& [key, index] : due)
    if (!routines_[index].dead && routines_[index].seq == key.second) resume_routine(index);
  in_routine_phase_ = false;
  sweep_routines();
}

void Engine::end_routines_of(const Object& object) {
  for (RoutineEntry& r : routines_) {
    if (r.dead) continue;
    auto* owner = static_cast<Component*>(Slots::get(r.owner));
    if (!owner || &owner->object() == &object) r.dead = true;
  }
}

std::size_t Engine::running_routines() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r.dead; }));
}

void Engine::clear_routines() {
  for (RoutineEntry& r : routines_)
    if (r.coroutine) r.coroutine.destroy();
  routines_.clear();
}

}  // namespace engine
