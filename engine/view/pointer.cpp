// Pointer presses to touches, buttons and sliders.
#include "engine/view/pointer.h"

#include <algorithm>

namespace engine::view {

// Finds the control under a point and carries each finger's press from down to up. A press is
// remembered in held_ by finger; move and up ignore fingers not found there, and up and cancel_all
// take them out. Held elements are fetched through their refs and checked for null before use,
// since handlers may change the scene between events.
UiHit ui_element_at(const Scene& scene, glm::vec2 point, float screen_w, float screen_h) {
  UiHit hit;  // later objects in scene order are drawn over earlier ones
  scene.for_each([&](Object& o) {
    if (!o.active() || o.destroyed() || !o.rect()) return;
    auto* button = o.get<Button>();
    auto* slider = o.get<Slider>();
    const bool button_usable = button && button->usable();
    const bool slider_usable = slider && slider->live() && slider->interactable;
    if (!button_usable && !slider_usable) return;
    auto r = screen_rect(o, screen_w, screen_h);
    if (!r || !r->contains(point)) return;
    // A later hit replaces an earlier one, which leaves the top-most; on an object with both, a
    // usable button wins over its slider.
    hit = button_usable ? UiHit{button, nullptr} : UiHit{nullptr, slider};
  });
  return hit;
}

void PointerRouter::down(int finger, glm::vec2 p) {
  engine_.input().feed_touch_begin(finger, p);
  Held held;
  if (Scene* scene = engine_.scene()) {
    const UiHit hit = ui_element_at(*scene, p, engine_.screen_width(), engine_.screen_height());
    held.button = hit.button;
    held.slider = hit.slider;
  }
  // Stored even when nothing was hit, so that move and up still pass this touch to the input.
  held_[finger] = held;
  if (Button* b = held.button.try_get()) {
    engine_.journal().note("down " + b->object().path());
    b->pointer_down();
  }
  if (Slider* s = held.slider.try_get()) drag_slider(*s, p);
}

void PointerRouter::move(int finger, glm::vec2 p) {
  auto it = held_.find(finger);
  if (it == held_.end()) return;  // a mouse moving with no button down is no touch
  engine_.input().feed_touch_move(finger, p);
  if (Slider* s = it->second.slider.try_get(); s && s->live() && s->interactable) drag_slider(*s, p);
}

void PointerRouter::up(int finger, glm::vec2 p) {
  auto it = held_.find(finger);
  if (it == held_.end()) return;
  const Held held = it->second;
  // Erased before the handlers run, so held() no longer counts this finger during pointer_up and
  // click; hence the copy above.
  held_.erase(it);
  engine_.input().feed_touch_move(finger, p);
  engine_.input().feed_touch_end(finger);
  Button* b = held.button.try_get();
  if (!b) return;
  engine_.journal().note("up " + b->object().path());
  b->pointer_up();
  // The release handler may have hidden the button or changed the scene.
  Scene* scene = engine_.scene();
  if (!scene || !held.button.try_get()) return;
  // Sliding off and back on before the release still clicks; letting go elsewhere does not.
  if (ui_element_at(*scene, p, engine_.screen_width(), engine_.screen_height()).button == b) {
    if (on_click_) on_click_();
    engine_.journal().note("press " + b->object().path());
    b->click();
  }
}

void PointerRouter::cancel_all() {
  for (auto& [finger, held] : held_) {
    engine_.input().feed_touch_end(finger);
    if (Button* b = held.button.try_get()) {
      engine_.journal().note("up " + b->object().path());
      b->pointer_up();
    }
  }
  held_.clear();
}

bool PointerRouter::held(const Button& button) const {
  for (const auto& [finger, h] : held_)
    if (h.button.try_get() == &button) return true;
  return false;
}

void PointerRouter::drag_slider(Slider& slider, glm::vec2 p) {
  auto r = screen_rect(slider.object(), engine_.screen_width(), engine_.screen_height());
  if (!r || r->w <= 0) return;
  // With a slider at x 100, 200 wide and running 0 to 10, a pointer at 150 gives t 0.25 and value
  // 2.5; one at 350 is clamped to 10.
  const float t = std::clamp((p.x - r->x) / r->w, 0.0f, 1.0f);
  const float value = slider.min + t * (slider.max - slider.min);
  engine_.journal().note("slide " + slider.object().path() + " " + InputJournal::exact(value));
  slider.set_value(value);
}

}  // namespace engine::view
