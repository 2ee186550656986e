// The engine: the services, the type registry, the active scene and the
// frame loop. One frame, in this order:
//
//   0. journal     a recording notes the frame time and screen size that changed
//   1. input       queued touches and keys take effect
//   2. clock       game time advances by frame time x time scale
//   3. start       start() of components that became live and have not started
//   4. fixed steps as game time allows, each 0.02 s: fixed_update() of live
//                  components, then every scene system (physics steps and
//                  delivers its contact and trigger events)
//   5. start       again, for components that became live during the fixed steps
//   6. update      update() of live, started components
//   7. steps       due steps (due time, then scheduling order), then due routines
//   8. destruction objects destroyed during the frame are removed
//   9. GUI pass    gui() of live, started components fills the draw list
//  10. load        a requested scene load replaces the scene
//
// Every hook, step, handler and routine runs inside a guard: a
// MissingReference (or any other exception) stops that call alone, writes one
// line to the debug log, and the frame goes on. The guard is also a group of
// store writes: what one call writes lands in one transaction when it returns
// (a button press, a message and a console call are one group each), so a
// crash never leaves half of it; the scene load it asked for comes later, at 10.
#pragma once

#include "engine/ads.h"
#include "engine/arg.h"
#include "engine/build_list.h"
#include "engine/clock.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/journal.h"
#include "engine/links.h"
#include "engine/log.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "engine/store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EngineConfig {
  std::string content_dir;                // holds build.json, scenes/ and prefabs/
  Settings settings;
  std::unique_ptr<ProgressStore> store;  // a memory store when left empty
};

using SystemFactory = std::function<std::unique_ptr<SceneSystem>(Scene&)>;

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  TypeRegistry& types() { return types_; }
  Services& services() { return services_; }
  DebugLog& log() { return log_; }
  Clock& clock() { return clock_; }
  Input& input() { return input_; }
  GuiPass& gui() { return gui_; }
  AudioState& audio() { return audio_; }
  AdService& ads() { return ads_; }
  LinkOpener& links() { return links_; }
  // What came in from outside, for a recording (silent unless one is made).
  InputJournal& journal() { return journal_; }
  ProgressStore& store() { return *store_; }
  Settings& settings() { return settings_; }
  const BuildList& build() const { return build_; }
  const std::string& content_dir() const { return content_dir_; }
  // What one scene leaves for a later one to show, for this run only: never
  // stored, and nothing decides anything by it (the last mission's pay, for
  // the result screen).
  std::map<std::string, int, std::less<>>& notes() { return notes_; }

  // The window size the UI lays out in (headless: 1280 x 720).
  void set_screen_size(float width, float height) { screen_w_ = width, screen_h_ = height; }
  float screen_width() const { return screen_w_; }
  float screen_height() const { return screen_h_; }
  // How far the game time has gone past the last physics step, as a share of
  // a step (0 to 1): the view draws moving bodies that far between the poses
  // of their last two steps, so that they glide at any frame rate.
  float step_share() const { return static_cast<float>(fixed_accumulator_ / Clock::kFixedStep); }

  // Scene systems (physics) made for every scene before its objects.
  void add_system_factory(SystemFactory factory) { system_factories_.push_back(std::move(factory)); }
  const std::vector<SystemFactory>& system_factories() const { return system_factories_; }

  // ---- scenes ----
  Scene* scene() const { return scene_.get(); }
  double scene_time() const { return clock_.now() - scene_start_; }
  // Requests take effect at the end of the frame; the last request wins.
  void request_load(std::string name);
  void request_load(int build_index);
  bool load_requested() const { return pending_load_.has_value(); }
  // Loads at once (between frames). Throws LoadError and keeps the current
  // scene when the new one cannot be built.
  void load_now(const std::string& name);
  void load_now(int build_index);
  void load_text(const std::string& name, const std::string& json_text, const std::string& file_label = "<inline>");
  // The message of the last failed deferred load, "" when it succeeded.
  const std::string& last_load_error() const { return last_load_error_; }

  // ---- frames ----
  void frame();
  void run_frames(int count);
  void run_seconds(double real_seconds);  // whole frames at the frame time

  // ---- calls ----
  // Calls an operation (step or handler) of a component now, guarded.
  // Returns its result, or null. Throws ValueError for an unknown operation
  // or a bad argument (those are the caller's mistakes, not the game's), and
  // StoreError when its writes cannot be committed (none of them landed).
  nlohmann::json call(Component& target, std::string_view op, const Arg& arg = {});
  // Calls the handler `name` on every component of the object that has one.
  void send_message(Object& object, std::string_view name, const Arg& arg = {});
  void run_bindings(const List<Binding>& bindings);

  // Runs f, catching what a game hook may throw; returns false if it threw.
  // Its store writes are one group: they land together when f returns (or
  // stops), before any scene load it requested takes effect.
  template <class F>
  bool guarded(const Component* c, std::string_view what, F&& f) {
    WriteGroup group(*store_);
    bool ok = true;
    try {
      f();
    } catch (const std::exception& e) {
      report_failure(c, what, e);
      ok = false;
    }
    if (group.quiet()) {  // nothing written, the common case: nothing can fail
      group.commit();
      return ok;
    }
    return commit(group, c, what) && ok;
  }
  // Ends a group; a failed commit (its writes all dropped) is logged like a
  // failed hook. Returns whether the writes landed.
  bool commit(WriteGroup& group, const Component* c, std::string_view what);

  // ---- steps and routines ----
  void schedule(Component& target, std::string_view step, double delay);
  void schedule_destroy(Object& object, double delay);
  void start_routine(Component& owner, Routine routine);
  // Ends the routines of the components on this object (not its children).
  void end_routines_of(const Object& object);
  std::size_t pending_steps() const { return steps_.size(); }
  std::size_t running_routines() const;

 private:
  struct PendingStep {
    double due;
    std::uint64_t seq;
    Handle target;       // a component, or for a delayed destruction an object
    const OpInfo* op;    // null: destroy the object
  };
  struct RoutineEntry {
    Routine::Handle coroutine;
    Handle owner;
    double due;
    std::uint64_t seq;
    bool dead;
  };
  struct LoadRequest {
    std::string name;
    int index = -1;
  };

  void report_failure(const Component* c, std::string_view what, const std::exception& e);
  void run_due_steps();
  void run_due_routines();
  void resume_routine(std::size_t index);
  void clear_routines();
  void sweep_routines();
  void apply_requested_load();
  std::unique_ptr<Scene> build_scene(const std::string& name, int index);
  void install(std::unique_ptr<Scene> scene);

  std::string content_dir_;
  Settings settings_;
  std::unique_ptr<ProgressStore> store_;
  DebugLog log_;
  Clock clock_;
  InputJournal journal_{clock_};
  Input input_;
  GuiPass gui_;
  AudioState audio_;
  AdService ads_;
  LinkOpener links_;
  Services services_;
  TypeRegistry types_;
  BuildList build_;
  std::map<std::string, int, std::less<>> notes_;
  std::vector<SystemFactory> system_factories_;

  std::unique_ptr<Scene> scene_;
  double scene_start_ = 0.0;
  std::optional<LoadRequest> pending_load_;
  std::string last_load_error_;
  double fixed_accumulator_ = 0.0;
  float screen_w_ = UiRect::kReferenceWidth;
  float screen_h_ = UiRect::kReferenceHeight;

  std::vector<PendingStep> steps_;  // a binary heap on (due, seq)
  std::uint64_t next_seq_ = 0;
  std::vector<RoutineEntry> routines_;
  std::uint64_t next_routine_seq_ = 0;
  bool in_routine_phase_ = false;
  int routine_depth_ = 0;
};

}  // namespace engine
