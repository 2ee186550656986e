// What the autoplayer reads of the scene.
#include "app/autoplay/eyes.h"

#include "engine/physics/physics.h"
#include "app/autoplay/gun.h"
#include "engine/physics/colliders.h"
#include "platform/aiming_rig.h"
#include "platform/car_camera.h"
#include "platform/car_controller.h"
#include "platform/city.h"
#include "platform/follow_camera.h"
#include "platform/hero.h"
#include "platform/minimap.h"
#include "platform/vehicle_canvas.h"
#include "shell/fader.h"
#include "vehicles/helicopter_controller.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace autoplay {

namespace {

// The words a button shows: its own Text, else a child's.
std::string words_of(const engine::Object& o) {
  // The object's own Text wins even when it is empty. Otherwise the first direct child with a Text
  // answers, and deeper descendants are not searched.
  if (const auto* t = o.get<engine::Text>()) return t->text;
  for (const auto& c : o.children())
    if (const auto* t = c->get<engine::Text>()) return t->text;
  return {};
}

}  // namespace

std::string Eyes::scene_name() const { return scene() ? scene()->name() : std::string(); }

namespace {

// Bounds how long a newly created button can go unnoticed in the same scene. One already
// catalogued but hidden is noticed sooner, since look() checks its state each frame.
constexpr double kLookRoundEvery = 2.0;  // game seconds between walks over the whole scene

// The component behind a handle while it lives on a shown object, or null.
template <class T>
T* seen(engine::Handle h) {
  // The cast to T is unchecked, so a handle must come from the list for T. catalogue() sorts by
  // dynamic_cast, which makes that hold; marked() asks for the Component base alone.
  auto* c = static_cast<engine::Component*>(engine::Slots::get(h));
  if (!c || c->object().destroyed() || !c->object().active()) return nullptr;
  return static_cast<T*>(c);
}

}  // namespace

const Eyes::Catalogue& Eyes::catalogue() const {
  const engine::Scene* now_scene = scene();
  // With a walk at 100.0, calls up to 101.9 reuse it and one at 102.0 goes on to the change
  // counters. The last test drops a catalogue stamped later than the present clock.
  if (catalogue_.scene == now_scene && now() - catalogue_.made < kLookRoundEvery && now() >= catalogue_.made)
    return catalogue_;
  // Nothing came, went or moved since the last walk: it would find the same.
  if (now_scene && catalogue_.scene == now_scene && catalogue_.serial == now_scene->serial() &&
      catalogue_.changes == now_scene->changes() && now() >= catalogue_.made) {
    // Restarting the interval puts off the next comparison of the counters by another two seconds.
    catalogue_.made = now();
    catalogue_.by_type.clear();  // asked for afresh, as after a walk
    return catalogue_;
  }
  // Everything found before is dropped, but kinds_ lies outside the catalogue and keeps what it
  // learned about types.
  catalogue_ = Catalogue{};
  catalogue_.scene = now_scene;
  catalogue_.made = now();
  if (!now_scene) return catalogue_;
  catalogue_.serial = now_scene->serial();
  catalogue_.changes = now_scene->changes();
  if (engine::Object* h = now_scene->find_any("3rdPersonController")) catalogue_.hero = h->handle();
  // The position in this array is the kind number given below, so the two must change together.
  // Slot 0 is null and stands for types of no interest.
  std::vector<engine::Handle>* lists[] = {nullptr, &catalogue_.buttons, &catalogue_.car_cameras, &catalogue_.helicopters,
                                          &catalogue_.faders, &catalogue_.rigs};
  now_scene->for_each([&](engine::Object& o) {
    if (o.destroyed()) return;
    for (const auto& c : o.components()) {
      engine::Component* comp = c.get();
      // A type met for the first time enters as 0, so one that matches nothing is remembered too
      // and skips the casts from then on.
      auto [kind, is_new] = kinds_.try_emplace(&comp->type(), 0);
      if (is_new) {
        if (dynamic_cast<engine::Button*>(comp)) kind->second = 1;
        else if (dynamic_cast<platform::CarCamera*>(comp)) kind->second = 2;
        else if (dynamic_cast<HelicopterFlight*>(comp)) kind->second = 3;
        else if (dynamic_cast<fadeing*>(comp)) kind->second = 4;
        else if (dynamic_cast<platform::AimingRig*>(comp)) kind->second = 5;
      }
      if (kind->second) lists[kind->second]->push_back(comp->handle());
    }
  });
  return catalogue_;
}

// The result holds raw pointers, so it is kept only for the same scene, frame and count of given
// inputs. A press raises no frame count, yet may change what is shown, hence the third key.
const Eyes::Sight& Eyes::look() const {
  const engine::Scene* now_scene = scene();
  const long long frame = engine_.clock().frame_count();
  const long long given = hands_given_ ? *hands_given_ : 0;
  if (sight_.scene == now_scene && sight_.frame == frame && sight_.given == given) return sight_;
  const Catalogue& cat = catalogue();
  sight_ = Sight{};
  sight_.scene = now_scene;
  sight_.frame = frame;
  sight_.given = given;
  if (!now_scene) return sight_;
  // Unlike the lists below, the hero is not dropped when inactive: he is hidden while he rides,
  // and control() tests for that itself.
  if (auto* h = static_cast<engine::Object*>(engine::Slots::get(cat.hero)); h && !h->destroyed()) sight_.hero = h;
  for (engine::Handle h : cat.buttons)
    if (auto* b = seen<engine::Button>(h); b && b->usable()) sight_.buttons.emplace_back(b, words_of(b->object()));
  // A camera whose target is gone is passed over, and the first one with a live target settles the
  // car. Whether it can be driven is left to car().
  for (engine::Handle h : cat.car_cameras)
    if (auto* cam = seen<platform::CarCamera>(h))
      if ((sight_.car = cam->target.try_get())) break;
  for (engine::Handle h : cat.helicopters) {
    auto* flight = seen<HelicopterFlight>(h);
    platform::HelicopterControlPanel* panel = flight && flight->live() ? flight->ControlPanel.try_get() : nullptr;
    if (panel && panel->object().active()) {
      sight_.helicopter = flight;
      break;
    }
  }
  // The darkest fader counts, not the sum: 0.3 and 0.8 give 0.8.
  for (engine::Handle h : cat.faders)
    if (auto* f = seen<fadeing>(h); f && f->live()) sight_.darkness = std::max(sight_.darkness, f->opacity());
  // The sight that is up: with more than one, the one the screen shows.
  int live = 0;
  for (engine::Handle h : cat.rigs)
    if (auto* rig = seen<platform::AimingRig>(h); rig && rig->live()) {
      // The first live rig is kept while the count goes on, so live_sight() is needed only when
      // there are several.
      if (!live++) sight_.rig = rig;
    }
  if (live > 1) sight_.rig = live_sight(*now_scene);
  return sight_;
}

engine::Button* Eyes::button(const std::string& label) const {
  for (const auto& [b, words] : look().buttons)
    if (words == label || b->object().name() == label) return b;
  return nullptr;
}

// Looks the path up in the scene directly, past both caches, so a button made since the last walk
// is found as well.
bool Eyes::usable(const std::string& path) const {
  engine::Object* o = scene() ? scene()->at_path(path) : nullptr;
  auto* b = o && !o->destroyed() ? o->get<engine::Button>() : nullptr;
  return b && b->usable();
}

bool Eyes::active(const std::string& path) const {
  engine::Object* o = scene() ? scene()->at_path(path) : nullptr;
  return o && !o->destroyed() && o->active();
}

engine::Object* Eyes::hero() const { return look().hero; }

platform::HeroController* Eyes::walker() const {
  engine::Object* h = hero();
  return h ? h->get<platform::HeroController>() : nullptr;
}

platform::FollowCamera* Eyes::hero_camera() const {
  platform::HeroController* w = walker();
  return w ? w->camera.try_get() : nullptr;
}

engine::Object* Eyes::car() const {
  engine::Object* found = look().car;
  // Tested again because the pointer may have been stored earlier in the frame.
  if (!found || found->destroyed()) return nullptr;
  auto* c = found->get<platform::CarController>();
  return c && c->canControl ? found : nullptr;
}

platform::CarController* Eyes::car_controller() const {
  engine::Object* c = car();
  return c ? c->get<platform::CarController>() : nullptr;
}

HelicopterFlight* Eyes::helicopter() const { return look().helicopter; }

platform::AimingRig* Eyes::sight() const { return look().rig; }

Control Eyes::control() const {
  // The order decides when several hold at once: a drivable car outranks a raised sight, and the
  // hero's own state matters only when none of the three is there.
  if (helicopter()) return Control::Flying;
  if (car()) return Control::Driving;
  if (sight()) return Control::Aiming;
  engine::Object* h = hero();
  platform::HeroController* w = walker();
  if (!h || !w || !h->active() || !w->live()) return Control::None;
  // The joystick shows whenever the player may walk; cut-scenes hide it.
  if (!w->joystick.try_get() || !w->joystick->object().active()) return Control::None;
  return Control::OnFoot;
}

glm::vec3 Eyes::position() const {
  // Same precedence as control(), so the place belongs to whatever is being steered. With nobody
  // in the scene the origin is returned.
  if (HelicopterFlight* h = helicopter(); h && h->HelicopterModel.try_get()) return h->HelicopterModel->object().position();
  if (engine::Object* c = car()) return c->position();
  if (engine::Object* h = hero()) return h->position();
  return glm::vec3(0.0f);
}

glm::vec2 Eyes::facing() const {
  engine::Object* o = car();
  if (!o) o = hero();
  if (!o) return {0.0f, 1.0f};
  const glm::vec2 f = flat(o->forward());
  // A forward vector pointing straight up or down flattens to nearly zero and cannot be
  // normalized, so +z stands in.
  return glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec2(0.0f, 1.0f);
}

float Eyes::darkness() const { return look().darkness; }

engine::Object* Eyes::marked(const std::string& type) const {
  if (!scene()) return nullptr;
  const Catalogue& cat = catalogue();
  const std::vector<engine::Handle>* list = nullptr;
  for (const auto& [t, handles] : cat.by_type)
    if (t == type) list = &handles;
  // The first question about a type walks the scene. The list is stored even when empty, so a type
  // nobody carries costs no further walk until the catalogue is renewed.
  if (!list) {
    std::vector<engine::Handle> found;
    scene()->for_each([&](engine::Object& o) {
      if (o.destroyed()) return;
      if (engine::Component* c = o.get(type)) found.push_back(c->handle());
    });
    catalogue_.by_type.emplace_back(type, std::move(found));
    list = &catalogue_.by_type.back().second;
  }
  // Being shown and enabled is tested on each call, so a target switched on after the list was
  // made still turns up.
  for (engine::Handle h : *list)
    if (auto* c = seen<engine::Component>(h); c && c->enabled()) return &c->object();
  return nullptr;
}

platform::VehicleCanvas* Eyes::vehicle_canvas() const {
  const engine::Scene* s = scene();
  if (!s) return nullptr;
  // A null answer is kept as well, until the serial or the change count differs.
  if (canvas_.scene != s->serial() || canvas_.changes != s->changes())
    canvas_ = Walked{s->serial(), s->changes(), platform::find_vehicle_canvas(*s)};
  return canvas_.canvas;
}

glm::vec3 Eyes::middle_of(const engine::Object& o) const {
  // The box centre is in the object's own space; w = 1 lets the matrix apply its translation too.
  if (const auto* box = o.get<engine::BoxCollider>())
    return glm::vec3(o.world_matrix() * glm::vec4(box->center, 1.0f));
  return o.position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

engine::Object* Eyes::goal() const {
  if (!scene()) return nullptr;
  platform::MinimapBlip* b = platform::current_goal(*scene());
  return b ? &b->object() : nullptr;
}

const platform::CityPlan* Eyes::city() const {
  if (!scene()) return nullptr;
  platform::CityLayout* layout = platform::find_city(*scene());
  return layout ? layout->plan() : nullptr;
}

const platform::StreetGraph* Eyes::streets() {
  const platform::CityPlan* plan = city();
  if (!plan) return nullptr;
  // Building the graph is tied to the plan's address. A new plan replaces the old graph, so a
  // pointer returned earlier must not be held across a change of city.
  if (plan != graph_plan_) {
    graph_ = std::make_shared<platform::StreetGraph>(*plan);
    graph_plan_ = plan;
  }
  return graph_.get();
}

float Eyes::clear_ahead(const glm::vec3& from, const glm::vec3& direction, float reach, const glm::vec3* goal,
                        float goal_room) const {
  auto* world = scene() ? scene()->system<engine::PhysicsWorld>() : nullptr;
  // Without physics or a direction nothing can be hit, and the line counts as clear.
  if (!world || glm::length(direction) < 1e-6f) return reach;
  const glm::vec3 d = glm::normalize(direction);
  engine::Object* own_car = car();
  if (HelicopterFlight* h = helicopter(); h && h->HelicopterModel.try_get()) own_car = &h->HelicopterModel->object();
  engine::Object* own_hero = hero();
  float gone = 0.0f;
  glm::vec3 at = from;
  // Each pass looks through one ignored hit. With reach 20 and the own car hit at 1.5, the next
  // ray starts at 1.55 with 18.45 left; a wall 8 further on gives 9.55.
  for (int tries = 0; tries < 4 && gone < reach; ++tries) {
    const auto hit = world->ray_cast(at, d, reach - gone);
    if (!hit) return reach;
    const bool own = (own_car && hit->object->is_within(*own_car)) || (own_hero && hit->object->is_within(*own_hero)) ||
                     (goal && glm::distance(flat(hit->point), flat(*goal)) < goal_room);
    if (!own) return gone + hit->distance;
    // The extra 5 cm puts the next start beyond the surface just hit, so that the same point is
    // not met again.
    gone += hit->distance + 0.05f;
    at = from + d * gone;
  }
  // Reached when four hits were all looked through or the steps used up the reach; both count as
  // clear.
  return reach;
}

}  // namespace autoplay
