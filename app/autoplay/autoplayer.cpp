// The autoplayer's session: the menus, each mission's play, the report.
#include "app/autoplay/autoplayer.h"

#include "app/autoplay/plans.h"
#include "engine/visual.h"
#include "platform/aiming_rig.h"
#include "platform/car_controller.h"
#include "platform/hero.h"
#include "shell/progress_keys.h"
#include "vehicles/enter_exit.h"
#include "vehicles/helicopter_controller.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

using autoplay::Control;
using autoplay::flat;
using autoplay::Progress;

namespace {

constexpr double kMissionLimit = 900.0;  // game seconds a mission may take before it counts as stuck
constexpr float kTakeACar = 160.0f;      // metres of way from which a car is worth fetching
constexpr float kCarNearby = 70.0f;      // metres the player walks to fetch one

std::string fixed(double v, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

void prepare_autoplay_store(engine::ProgressStore& store, int from) {
  for (int n = 2; n <= from; ++n)
    if (store.read_int(keys::lev(n)) != n) store.write_int(keys::lev(n), n);
}

Autoplayer::Autoplayer(engine::Engine& engine, Console& console, std::ostream& report)
    : engine_(engine),
      console_(console),
      report_(report),
      eyes_(engine),
      hands_(console),
      walker_(eyes_, hands_),
      driver_(eyes_, hands_),
      pilot_(eyes_, hands_),
      gunner_(eyes_, hands_) {
  eyes_.watch_hands(hands_.given());
}

double Autoplayer::game_seconds() const { return engine_.clock().now() - started_; }

void Autoplayer::frame() { engine_.frame(); }

void Autoplayer::run_until(const std::function<bool()>& done, double seconds, const std::string& waiting_for) {
  const double until = eyes_.now() + seconds;
  while (!done()) {
    if (eyes_.now() > until) throw Stuck{"waited " + fixed(seconds, 0) + " s for " + waiting_for};
    frame();
  }
}

void Autoplayer::press(const std::string& label, double seconds) {
  engine::Button* b = nullptr;
  run_until([&] { return (b = eyes_.button(label)) != nullptr; }, seconds,
            "the button \"" + label + "\" in " + eyes_.scene_name());
  const std::string path = b->object().path();
  if (!hands_.press(path)) throw Stuck{"pressing " + path + ": " + hands_.last_answer()};
}

void Autoplayer::open_mission(int n) {
  // From the splash or a result screen, to the level selection.
  run_until([&] {
    const std::string s = eyes_.scene_name();
    return s == "MainMenu" || s == "GameComplete2" || s == "LevelSelection";
  }, 30.0, "a menu");
  if (eyes_.scene_name() == "MainMenu") press("PLAY", 10.0);
  if (eyes_.scene_name() == "GameComplete2") press("MISSIONS", 10.0);
  run_until([&] { return eyes_.scene_name() == "LevelSelection"; }, 10.0, "the level selection");
  press(std::to_string(n), 10.0);
  press("PLAY", 5.0);
  run_until([&] { return eyes_.scene_name() == "Scene1"; }, 15.0, "the mission scene");
}

std::string Autoplayer::where() const {
  const glm::vec3 p = eyes_.position();
  std::string at;
  switch (eyes_.control()) {
    case Control::OnFoot: at = "on foot"; break;
    case Control::Driving: at = "driving " + eyes_.car()->path(); break;
    case Control::Flying: at = "flying"; break;
    case Control::Aiming:
      at = "aiming through " + eyes_.sight()->object().path() + ", " + fixed(gunner_.off()) +
           " degrees off a target " + fixed(gunner_.distance()) + " m away" + (gunner_.firing() ? ", firing" : "");
      break;
    case Control::None: at = "without control"; break;
  }
  at += " at (" + fixed(p.x) + ", " + fixed(p.y) + ", " + fixed(p.z) + ")";
  if (engine::Object* g = eyes_.goal())
    at += ", " + fixed(glm::distance(flat(p), flat(g->position())), 0) + " m from the goal " + g->path();
  else
    at += ", no goal on the map";
  return at;
}

Autoplayer::Outcome Autoplayer::play_mission(int n) {
  Outcome out;
  out.mission = n;
  out.cash_before = engine_.store().read_int(keys::TotalCash);
  trouble_.clear();
  double opened = eyes_.now();
  try {
    open_mission(n);
    opened = eyes_.now();
    hands_.release();
    darkness_ = 1.0f;
    while (eyes_.scene_name() == "Scene1") {
      if (eyes_.now() - opened > kMissionLimit) throw Stuck{"the mission took longer than " + fixed(kMissionLimit, 0) + " s"};
      think(n);
      frame();
    }
    hands_.release();
    out.game_seconds = eyes_.now() - opened;
    out.completed = eyes_.scene_name() == "GameComplete";
    if (!out.completed) out.trouble = "the mission was lost (" + eyes_.scene_name() + ")";
  } catch (const Stuck& s) {
    out.game_seconds = eyes_.now() - opened;
    out.trouble = s.why;
    if (eyes_.scene_name() == "Scene1") out.trouble += "; " + where();
    if (!trouble_.empty()) out.trouble += "; " + trouble_;
    hands_.release();
  }
  out.cash_after = engine_.store().read_int(keys::TotalCash);
  out.unlock = n < 20 ? engine_.store().read_int(keys::lev(n + 1)) : 0;
  return out;
}

int Autoplayer::play(int from, int to) {
  started_ = eyes_.now();
  const auto wall = std::chrono::steady_clock::now();
  int done = 0;
  for (int n = from; n <= to; ++n) {
    const Outcome o = play_mission(n);
    outcomes_.push_back(o);
    std::string line = "mission " + std::to_string(n) + ": ";
    line += o.completed ? "completed" : "NOT COMPLETED";
    line += " in " + fixed(o.game_seconds) + " s of game time, cash " + (o.cash_after >= o.cash_before ? "+" : "") +
            std::to_string(o.cash_after - o.cash_before) + " (" + std::to_string(o.cash_after) + ")";
    if (n < 20) line += ", " + keys::lev(n + 1) + " = " + std::to_string(o.unlock);
    if (!o.trouble.empty()) line += ": " + o.trouble;
    report_ << line << "\n" << std::flush;
    if (!o.completed) break;
    ++done;
  }
  // Back at the result screens after the last mission: the session ends there.
  const double wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  report_ << "autoplay: " << done << " of " << (to - from + 1) << " missions completed in " << fixed(game_seconds())
          << " s of game time, " << fixed(wall_seconds, 2) << " s on this machine ("
          << fixed(wall_seconds > 0 ? game_seconds() / wall_seconds : 0.0, 0) << " game seconds a second)\n"
          << std::flush;
  return done == to - from + 1 ? 0 : 1;
}

// ---- the brain -------------------------------------------------------------

void Autoplayer::think(int mission) {
  mission_ = mission;
  // SHEIKH_AUTOPLAY_TRACE=1: where it is, once a game second, on stderr.
  static const bool trace = std::getenv("SHEIKH_AUTOPLAY_TRACE") != nullptr;
  if (trace && std::floor(eyes_.now()) != std::floor(eyes_.now() - engine_.clock().delta())) {
    float v = 0.0f;
    if (auto* c = eyes_.car_controller()) v = c->forward_speed();
    else if (auto* h = eyes_.helicopter(); h && h->HelicopterModel.try_get()) v = glm::length(h->HelicopterModel->velocity);
    else if (auto* w = eyes_.walker()) v = w->speed;
    std::fprintf(stderr, "%8.1f %s, %.1f m/s %s\n", eyes_.now(), where().c_str(), v, trouble_.c_str());
  }
  // A screen going dark is a cut-scene coming: the player waits for it.
  const float dark = eyes_.darkness();
  const bool darkening = dark > darkness_ + 1e-4f || dark > 0.5f;
  darkness_ = dark;
  const Control control = darkening ? Control::None : eyes_.control();
  // A scope over the screen (the sniper's): its view turns by a drag and its
  // own button shoots.
  if (!darkening && control != Control::Aiming && scoping()) return;
  if (control != Control::Aiming) gunner_.hold_fire();
  switch (control) {
    case Control::None:
      hands_.release();
      walker_.stop();
      entering_since_ = -1.0;
      // A phone that rings is answered.
      if (engine::Button* answer = eyes_.button("ANSWER")) hands_.press(answer->object().path());
      break;
    case Control::OnFoot: on_foot(); break;
    case Control::Driving:
      entering_since_ = -1.0;
      driving();
      break;
    case Control::Flying: flying(); break;
    case Control::Aiming: aiming(); break;
  }
}

namespace {

// The car nearest to `from` that he may take, within `within` metres: one
// tagged `tag`, or without a tag one of the player's own.
engine::Object* car_near(engine::Scene& scene, glm::vec3 from, float within, const std::string& tag) {
  engine::Object* best = nullptr;
  float best_d = within;
  scene.for_each([&](engine::Object& o) {
    if (o.destroyed() || !o.active()) return;
    if (tag.empty() ? !o.get<EnterExitCarPersonal>() : !(o.has_tag(tag) && o.get<CarEntry>())) return;
    const float d = glm::distance(flat(o.position()), flat(from));
    if (d < best_d) best_d = d, best = &o;
  });
  return best;
}

}  // namespace

void Autoplayer::on_foot() {
  // Someone to shoot and the gun at hand: up with it (once the screen is clear).
  if (engine::Object* t = target()) {
    const float d = glm::distance(eyes_.position(), t->position());
    if (d < 70.0f) {
      if (engine::Button* gun = eyes_.button("GUN")) {
        walker_.stop();
        hands_.press(gun->object().path());
        return;
      }
    }
  }
  engine::Object* goal = eyes_.goal();
  if (!goal) {
    walker_.stop();
    return;
  }
  const glm::vec3 at = eyes_.position();
  const glm::vec3 target = goal->position();
  const float direct = glm::distance(flat(at), flat(target));

  // A long way, or a goal for a car: fetch the car first.
  const autoplay::MissionPlan& plan = autoplay::plan_for(mission_);
  engine::Object* car = nullptr;
  if (plan.by_car) car = car_near(*eyes_.scene(), at, 1000.0f, plan.car);
  else if (direct > kTakeACar) {
    car = plan.car.empty() ? nullptr : car_near(*eyes_.scene(), at, kCarNearby, plan.car);
    if (!car) car = car_near(*eyes_.scene(), at, kCarNearby, "");
  }
  if (car) {
    const float to_car = glm::distance(flat(at), flat(car->position()));
    if (to_car > 3.2f) {
      const Progress p = walker_.step(car->position(), 2.8f);
      trouble_ = p.trouble;
      return;
    }
    // Beside it: face it, and the enter button shows.
    walker_.face(car->position());
    if (eyes_.usable("/HUD/Controls/EnterCarButton")) hands_.press("/HUD/Controls/EnterCarButton");
    return;
  }
  const Progress p = walker_.step(target, 0.2f);
  trouble_ = p.trouble;
}

void Autoplayer::driving() {
  engine::Object* goal = eyes_.goal();
  if (!goal) {
    // Nowhere to go (a ride the car drives itself): hands off.
    hands_.release();
    return;
  }
  const Progress p = driver_.step(goal->position(), 0.0f);
  trouble_ = p.trouble;
  // At the goal and nothing happens (it is for him on foot, or a car stands
  // on it): out, the last steps on foot. Not where the car itself is wanted.
  const double now = eyes_.now();
  const float speed = std::abs(eyes_.car_controller() ? eyes_.car_controller()->forward_speed() : 0.0f);
  if (p.left < 10.0f && speed < 1.0f && !autoplay::plan_for(mission_).by_car) {
    if (dawdling_since_ < 0) dawdling_since_ = now;
  } else {
    dawdling_since_ = -1.0;
  }
  const bool dawdling = dawdling_since_ >= 0 && now - dawdling_since_ > 3.0;
  // Held up near the goal (a park, a yard): the rest of the way on foot.
  if ((dawdling || (p.blocked && p.left < 80.0f)) && eyes_.usable("/VehicleCanvas/ExitButton")) {
    hands_.press("/VehicleCanvas/ExitButton");
    dawdling_since_ = -1.0;
  }
}

void Autoplayer::flying() {
  HelicopterFlight* heli = eyes_.helicopter();
  engine::Object* goal = eyes_.goal();
  if (!heli || !goal) {
    pilot_.let_go();
    return;
  }
  const Progress p = pilot_.step(*heli, pilot_.pad_under(*goal));
  trouble_ = p.trouble;
}

engine::Object* Autoplayer::target() {
  // The targets come in the mission's order: the last one shown is the one of the moment.
  const auto& targets = autoplay::plan_for(mission_).targets;
  for (auto type = targets.rbegin(); type != targets.rend(); ++type) {
    engine::Object* t = eyes_.marked(*type);
    if (!t) continue;
    const glm::vec3 at = eyes_.middle_of(*t);
    const double now = eyes_.now();
    if (target_seen_ >= 0 && now > target_seen_ && glm::distance(at, target_was_) < 30.0f)
      target_velocity_ = glm::mix(target_velocity_, (at - target_was_) / static_cast<float>(now - target_seen_), 0.3f);
    else
      target_velocity_ = glm::vec3(0.0f);
    target_was_ = at;
    target_seen_ = now;
    return t;
  }
  return nullptr;
}

void Autoplayer::aiming() {
  hands_.release();
  platform::AimingRig* sight = eyes_.sight();
  engine::Object* t = target();
  if (!sight || !t) {
    gunner_.hold_fire();
    // Nothing left to shoot: back to walking.
    if (engine::Button* walk = eyes_.button("WALK")) hands_.press(walk->object().path());
    return;
  }
  gunner_.step(*sight, eyes_.middle_of(*t), target_velocity_);
}

bool Autoplayer::scoping() {
  engine::Object* t = eyes_.button("SHOOT") ? target() : nullptr;
  const engine::Camera* view = eyes_.scene() ? engine::drawing_camera(*eyes_.scene()) : nullptr;
  if (!t || !view) return false;
  hands_.release();
  gunner_.scope(view->object(), eyes_.middle_of(*t), "SHOOT");
  return true;
}
