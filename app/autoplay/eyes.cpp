// What the autoplayer reads of the scene.
#include "app/autoplay/eyes.h"

#include "engine/physics/physics.h"
#include "app/autoplay/gun.h"
#include "engine/physics/colliders.h"
#include "platform/car_camera.h"
#include "platform/car_controller.h"
#include "platform/city.h"
#include "platform/follow_camera.h"
#include "platform/hero.h"
#include "platform/minimap.h"
#include "shell/fader.h"
#include "vehicles/helicopter_controller.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace autoplay {

namespace {

// The words a button shows: its own Text, else a child's.
std::string words_of(const engine::Object& o) {
  if (const auto* t = o.get<engine::Text>()) return t->text;
  for (const auto& c : o.children())
    if (const auto* t = c->get<engine::Text>()) return t->text;
  return {};
}

}  // namespace

std::string Eyes::scene_name() const { return scene() ? scene()->name() : std::string(); }

engine::Button* Eyes::button(const std::string& label) const {
  if (!scene()) return nullptr;
  engine::Button* found = nullptr;
  scene()->for_each([&](engine::Object& o) {
    if (found || o.destroyed() || !o.active()) return;
    auto* b = o.get<engine::Button>();
    if (b && b->usable() && (words_of(o) == label || o.name() == label)) found = b;
  });
  return found;
}

bool Eyes::usable(const std::string& path) const {
  engine::Object* o = scene() ? scene()->at_path(path) : nullptr;
  auto* b = o && !o->destroyed() ? o->get<engine::Button>() : nullptr;
  return b && b->usable();
}

bool Eyes::active(const std::string& path) const {
  engine::Object* o = scene() ? scene()->at_path(path) : nullptr;
  return o && !o->destroyed() && o->active();
}

engine::Object* Eyes::hero() const {
  if (!scene()) return nullptr;
  engine::Object* h = scene()->find_any("3rdPersonController");
  return h && !h->destroyed() ? h : nullptr;
}

platform::HeroController* Eyes::walker() const {
  engine::Object* h = hero();
  return h ? h->get<platform::HeroController>() : nullptr;
}

platform::FollowCamera* Eyes::hero_camera() const {
  platform::HeroController* w = walker();
  return w ? w->camera.try_get() : nullptr;
}

engine::Object* Eyes::car() const {
  if (!scene()) return nullptr;
  engine::Object* found = nullptr;
  scene()->for_each([&](engine::Object& o) {
    if (found || o.destroyed() || !o.active()) return;
    if (auto* cam = o.get<platform::CarCamera>()) found = cam->target.try_get();
  });
  if (!found || found->destroyed()) return nullptr;
  auto* c = found->get<platform::CarController>();
  return c && c->canControl ? found : nullptr;
}

platform::CarController* Eyes::car_controller() const {
  engine::Object* c = car();
  return c ? c->get<platform::CarController>() : nullptr;
}

HelicopterFlight* Eyes::helicopter() const {
  if (!scene()) return nullptr;
  HelicopterFlight* found = nullptr;
  scene()->for_each([&](engine::Object& o) {
    if (found || o.destroyed() || !o.active()) return;
    for (const auto& c : o.components()) {
      auto* flight = dynamic_cast<HelicopterFlight*>(c.get());
      if (!flight || !flight->live()) continue;
      platform::HelicopterControlPanel* panel = flight->ControlPanel.try_get();
      if (panel && panel->object().active()) found = flight;
    }
  });
  return found;
}

Control Eyes::control() const {
  if (helicopter()) return Control::Flying;
  if (car()) return Control::Driving;
  if (scene() && live_sight(*scene())) return Control::Aiming;
  engine::Object* h = hero();
  platform::HeroController* w = walker();
  if (!h || !w || !h->active() || !w->live()) return Control::None;
  // The joystick shows whenever the player may walk; cut-scenes hide it.
  if (!w->joystick.try_get() || !w->joystick->object().active()) return Control::None;
  return Control::OnFoot;
}

glm::vec3 Eyes::position() const {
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
  return glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec2(0.0f, 1.0f);
}

float Eyes::darkness() const {
  float dark = 0.0f;
  if (!scene()) return dark;
  scene()->for_each([&](engine::Object& o) {
    if (o.destroyed() || !o.active()) return;
    if (auto* f = o.get<fadeing>(); f && f->live()) dark = std::max(dark, f->opacity());
  });
  return dark;
}

engine::Object* Eyes::marked(const std::string& type) const {
  if (!scene()) return nullptr;
  engine::Object* found = nullptr;
  scene()->for_each([&](engine::Object& o) {
    if (found || o.destroyed() || !o.active()) return;
    if (engine::Component* c = o.get(type); c && c->enabled()) found = &o;
  });
  return found;
}

glm::vec3 Eyes::middle_of(const engine::Object& o) const {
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
  if (plan != graph_plan_) {
    graph_ = std::make_shared<platform::StreetGraph>(*plan);
    graph_plan_ = plan;
  }
  return graph_.get();
}

float Eyes::clear_ahead(const glm::vec3& from, const glm::vec3& direction, float reach, const glm::vec3* goal,
                        float goal_room) const {
  auto* world = scene() ? scene()->system<engine::PhysicsWorld>() : nullptr;
  if (!world || glm::length(direction) < 1e-6f) return reach;
  const glm::vec3 d = glm::normalize(direction);
  engine::Object* own_car = car();
  engine::Object* own_hero = hero();
  float gone = 0.0f;
  glm::vec3 at = from;
  for (int tries = 0; tries < 4 && gone < reach; ++tries) {
    const auto hit = world->ray_cast(at, d, reach - gone);
    if (!hit) return reach;
    const bool own = (own_car && hit->object->is_within(*own_car)) || (own_hero && hit->object->is_within(*own_hero)) ||
                     (goal && glm::distance(flat(hit->point), flat(*goal)) < goal_room);
    if (!own) return gone + hit->distance;
    gone += hit->distance + 0.05f;
    at = from + d * gone;
  }
  return reach;
}

}  // namespace autoplay
