// The dashboard's texts and rev bar.
#include "platform/dashboard.h"

#include "engine/gui.h"
#include "platform/car_controller.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kDrawDepth = 100;  // with the other controls, under the fader
}

void Dashboard::display(CarController& controller) { car = &controller; }

void Dashboard::display_car(engine::Object* car_object) {
  // Both checks throw before display runs, so a failed call leaves the previous car on the
  // dashboard.
  if (!car_object) throw engine::MissingReference("no car to display");
  auto* c = car_object->get<CarController>();
  if (!c) throw engine::MissingReference("no CarController on " + car_object->path());
  display(*c);
}

void Dashboard::update() {
  const CarController* c = car.try_get();
  // A car a cut-scene has hidden shows no speed: the dial's parts go with it.
  const bool shown = c && c->object().active();
  if (auto* image = object().get<engine::Image>()) image->set_enabled(shown);
  // Only the image and the children are switched, not this object itself, so update can bring them
  // back once the car is active again.
  for (const auto& part : object().children()) part->set_active(shown);
  if (!shown) return;
  // The sign is dropped before rounding, so a speed of -12.6 reads "13".
  SpeedText->text = std::to_string(static_cast<int>(std::lround(std::abs(c->speed))));
  GearText->text = c->gear < 0 ? "R" : c->gear == 0 ? "N" : std::to_string(c->gear);
}

void Dashboard::gui(engine::GuiPass& pass) {
  const CarController* c = car.try_get();
  if (!c || !c->object().active()) return;
  const auto rect = engine::screen_rect(object(), pass.screen_width(), pass.screen_height());
  if (!rect) return;
  // With idle 1000 and max 7000, 4000 rpm gives 3000 / 6000 = 0.5. The floor of 1 avoids dividing
  // by zero when both limits are equal.
  const float share = std::clamp((c->rpm - c->idleRpm) / std::max(c->maxRpm - c->idleRpm, 1.0f), 0.0f, 1.0f);
  // For a rect 100 high the bar runs from 88 to 96, measured from rect->y.
  engine::ScreenRect bar{rect->x, rect->y + rect->h - rect->h * 0.12f, rect->w, rect->h * 0.08f};
  pass.depth = kDrawDepth;
  pass.color = barBack;
  pass.draw_texture(bar, "");
  pass.color = barColor;
  // The full-width back is already drawn, so the same rect is narrowed for the fill, which stays
  // at least 1 wide at idle.
  bar.w = std::max(bar.w * share, 1.0f);
  pass.draw_texture(bar, "");
}

void Dashboard::describe(engine::TypeBuilder<Dashboard>& t) {
  t.field("SpeedText", &Dashboard::SpeedText)
      .field("GearText", &Dashboard::GearText)
      .field("car", &Dashboard::car)
      .field("barColor", &Dashboard::barColor)
      .field("barBack", &Dashboard::barBack)
      .handler("display", &Dashboard::display_car);
}

}  // namespace platform
