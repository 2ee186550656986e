// The UI components and the screen-rectangle and hit-test helpers.
#include "engine/ui.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/visual.h"

#include <algorithm>

namespace engine {

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text).field("color", &Text::color).field("size", &Text::size).field("align", &Text::align);
}

void Image::describe(TypeBuilder<Image>& t) { t.field("color", &Image::color).field("picture", &Image::picture); }

void Button::click() { engine().run_bindings(onClick); }
void Button::pointer_down() { engine().run_bindings(onDown); }
void Button::pointer_up() { engine().run_bindings(onUp); }

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("onDown", &Button::onDown)
      .field("onUp", &Button::onUp)
      .handler("click", &Button::click);
}

// A handler run from here can call set_value again. The recursion ends once the clamped value
// stops changing, because value is stored before the bindings run.
void Slider::set_value(float v) {
  // std::clamp requires min to be no greater than max.
  v = std::clamp(v, min, max);
  // The comparison comes after clamping, so a slider at its max of 1 that is given 3 returns here
  // and runs no bindings.
  if (v == value) return;
  value = v;
  // The argument is filled in on calls. The bindings in onChange must keep Kind::None, or they
  // would fail the test below next time and repeat an old value.
  List<Binding> calls = onChange;
  for (Binding& b : calls)
    if (b.arg.kind == Arg::Kind::None) b.arg = Arg::of(static_cast<double>(v));
  engine().run_bindings(calls);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("value", &Slider::value)
      .field("min", &Slider::min)
      .field("max", &Slider::max)
      .field("interactable", &Slider::interactable)
      .field("onChange", &Slider::onChange)
      .handler("set_value", &Slider::set_value);
}

void register_engine_types(TypeRegistry& types) {
  types.add<Text>("Text");
  types.add<Image>("Image");
  types.add<Button>("Button");
  types.add<Slider>("Slider");
  types.add<AudioSource>("AudioSource");
  register_visual_types(types);
}

std::optional<ScreenRect> screen_rect(const Object& object, float screen_w, float screen_h) {
  if (!object.rect()) return std::nullopt;
  // The scale comes from the screen alone, so nesting does not compound it.
  const float scale = UiRect::scale_for(screen_w, screen_h);
  ScreenRect parent{0, 0, screen_w, screen_h};
  for (const Object* p = object.parent(); p; p = p->parent())
    if (p->rect()) {
      // Ancestors without a rect are skipped. The nearest one with a rect resolves its own
      // ancestors in this call, so the walk stops here. The dereference relies on the rect() test
      // above, since nullopt is returned only for an object without one.
      parent = *screen_rect(*p, screen_w, screen_h);
      break;
    }
  return object.rect()->resolve(parent, scale);
}

Button* button_at(const Scene& scene, glm::vec2 point, float screen_w, float screen_h) {
  Button* hit = nullptr;  // the last in scene order is drawn on top
  scene.for_each([&](Object& o) {
    if (!o.active() || o.destroyed()) return;
    auto* b = o.get<Button>();
    if (!b || !b->usable()) return;
    auto r = screen_rect(o, screen_w, screen_h);
    if (r && r->contains(point)) hit = b;
  });
  return hit;
}

}  // namespace engine
