// Hit points, the health bar and death; pickups; damage throwers.
#include "combat/health.h"

#include "combat/helpers.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/gui.h"

#include <algorithm>

namespace combat {

void HealthCount::awake() { animator_ = object().get<engine::Animator>(); }

engine::Animator& HealthCount::animator() const {
  if (!animator_) throw engine::MissingReference("no Animator on " + object().path());
  return *animator_;
}

void HealthCount::update() {
  if (HealthValue <= 0) {
    animator().set_bool("Dead", true);
    // The first frame at 0 or less decides: "GameOver" comes 5 s later
    // whatever happens in between (a pickup does not call it off). Requests
    // on later frames would only stand behind that one.
    if (!dying_) {
      dying_ = true;
      schedule("Die", kDeathWait);
    }
  }
  // The raw value, negatives included; the bar shows what its range allows.
  HealthBar->set_value(static_cast<float>(HealthValue));
}

void HealthCount::contact_begin(const engine::Contact& contact) {
  if (!contact.other) return;
  if (contact.other->has_tag("pdamage")) {
    // The damage object stays; it hurts again on every new contact until it goes.
    HealthValue -= kHitCost;
    animator().set_bool("hurt", true);
    schedule("idle", 0.6);
  }
  if (contact.other->has_tag("EnemyBullet") && object().name() == "3rdPersonController") {
    HealthValue -= kHitCost;
    scene().destroy(*contact.other);
  }
}

void HealthCount::Die() { engine().request_load("GameOver"); }

void HealthCount::idle() { animator().set_bool("hurt", false); }

void HealthCount::describe(engine::TypeBuilder<HealthCount>& t) {
  t.field("HealthValue", &HealthCount::HealthValue)
      .field("HealthBar", &HealthCount::HealthBar)
      .step("Die", &HealthCount::Die)
      .step("idle", &HealthCount::idle);
}

void HealthUp::contact_begin(const engine::Contact& contact) {
  if (!contact.other || !contact.other->has_tag("Player")) return;
  HealthCount* health = contact.other->get<HealthCount>();
  if (!health || health->HealthValue >= kFull) return;
  scene().destroy(object());
  health->HealthValue = kFull;
  spawn(*this, HealthSound, object());
}

void HealthUp::describe(engine::TypeBuilder<HealthUp>& t) { t.field("HealthSound", &HealthUp::HealthSound); }

void Damaging::DoDamage() {
  engine::Object& thrown = spawn(*this, Bullet, *BarrelEnd);
  push(thrown, kThrowForce * BarrelEnd->forward());
}

void Damaging::describe(engine::TypeBuilder<Damaging>& t) {
  t.field("Bullet", &Damaging::Bullet).field("BarrelEnd", &Damaging::BarrelEnd).handler("DoDamage", &Damaging::DoDamage);
}

void HealthGauge::gui(engine::GuiPass& pass) {
  const auto* bar = object().get<engine::Slider>();
  const auto rect = engine::screen_rect(object(), pass.screen_width(), pass.screen_height());
  if (!bar || !rect) return;
  if (!shownWith.empty()) {
    const engine::Object* with = shownWith.try_get();
    if (!with || !with->active()) return;
  }
  const float span = bar->max - bar->min;
  const float share = span > 0.0f ? std::clamp((bar->value - bar->min) / span, 0.0f, 1.0f) : 0.0f;
  // Behind the fader and the touch controls drawn in this pass.
  pass.depth = 110;
  pass.color = back;
  pass.draw_texture(*rect, "");
  const float inset = std::max(2.0f, rect->h * 0.15f);
  engine::ScreenRect fill{rect->x + inset, rect->y + inset, (rect->w - 2 * inset) * share, rect->h - 2 * inset};
  auto mixf = [share](float a, float b) { return b + (a - b) * share; };
  pass.color = engine::Color{mixf(full.r, empty.r), mixf(full.g, empty.g), mixf(full.b, empty.b), mixf(full.a, empty.a)};
  if (fill.w > 0.0f) pass.draw_texture(fill, "");
}

void HealthGauge::describe(engine::TypeBuilder<HealthGauge>& t) {
  t.field("back", &HealthGauge::back)
      .field("full", &HealthGauge::full)
      .field("empty", &HealthGauge::empty)
      .field("shownWith", &HealthGauge::shownWith);
}

void register_health_types(engine::TypeRegistry& types) {
  types.add<HealthCount>("HealthCount");
  types.add<HealthUp>("HealthUp");
  types.add<Damaging>("Damaging");
  types.add<HealthGauge>("HealthGauge");
}

}  // namespace combat
