// The touch-input base, the joystick and the look area.
#include "platform/touch_controls.h"

#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/ui.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Turns the frame's touches into a steering direction and a camera drag. The joystick and the look
// area each call walk_touches from update, and it reports the touches back through their touch_*
// overrides. Each follows one finger at a time, kept in touch2Watch until that finger ends,
// vanishes or the control is disabled. The joystick works from the finger's position, the look
// area adds up its movements until take_drag empties the sum. Both divide by ui_scale, so their
// values do not depend on the window size.
constexpr int kDrawDepth = 100;

// A disc: a square with corners as round as half its size.
void draw_disc(engine::GuiPass& pass, glm::vec2 c, float r, const engine::Color& color) {
  pass.color = color;
  pass.rounding = r;
  pass.draw_texture({c.x - r, c.y - r, 2.0f * r, 2.0f * r}, "");
  // The pass keeps its settings from one draw to the next, so the rounding is put back for
  // whatever is drawn after.
  pass.rounding = 0.0f;
}

// A ring between two radii: the edge of a disc, drawn along its middle.
void draw_ring(engine::GuiPass& pass, glm::vec2 c, float outer, float inner, const engine::Color& color) {
  const float middle = 0.5f * (outer + inner);
  pass.color = color;
  pass.rounding = middle;
  pass.outline = outer - inner;
  pass.draw_texture({c.x - middle, c.y - middle, 2.0f * middle, 2.0f * middle}, "");
  pass.rounding = pass.outline = 0.0f;
}

}  // namespace

// ---- the touch-input base ----------------------------------------------

float TouchInput::ui_scale() const {
  return engine::UiRect::scale_for(engine().screen_width(), engine().screen_height());
}

bool TouchInput::on_control(glm::vec2 point) const {
  const auto rect = engine::screen_rect(object(), engine().screen_width(), engine().screen_height());
  // An object without a rectangle is hit everywhere, so taken_by_other_control checks rect()
  // before it asks a joystick.
  return !rect || rect->contains(point);
}

void TouchInput::walk_touches() {
  for (const engine::Touch& t : engine().input().touches()) {
    current_ = &t;
    switch (t.phase) {
      case engine::TouchPhase::Began:
        if (on_control(t.position)) touch_began(t);
        touch_began_anywhere(t);
        break;
      // Moves and ends are reported for every finger, wherever it is, so a drag goes on outside
      // the control. The overrides must compare the finger with touch2Watch themselves.
      case engine::TouchPhase::Moved: touch_moved(t); break;
      case engine::TouchPhase::Ended: touch_ended_anywhere(t); break;
      case engine::TouchPhase::Stationary: break;
    }
  }
  current_ = nullptr;
}

// ---- the joystick ------------------------------------------------------

void TouchJoystick::update() {
  // The walk comes first: a finger that ended normally is already released when the check below
  // looks for a vanished one.
  walk_touches();
  // A finger that vanished without an end (the window lost it) lets go too.
  if (held() && !engine().input().touch(touch2Watch)) release();
}

bool TouchJoystick::picture_shown() const {
  const auto* image = object().get<engine::Image>();
  return !image || image->enabled();
}

void TouchJoystick::gui(engine::GuiPass& pass) {
  if (!picture_shown()) return;
  const auto rect = engine::screen_rect(object(), pass.screen_width(), pass.screen_height());
  if (!rect) return;
  const float scale = ui_scale();
  const glm::vec2 c = rect->center();
  // The shorter side sets the size, so the disc stays round and inside a rectangle that is not
  // square.
  const float outer = std::min(rect->w, rect->h) * 0.5f;
  const float knob = knobSize * scale * 0.5f;
  // The offset has y forward, the screen has y down, hence the minus. With radius 100 and scale
  // 0.5, an offset of (0, 1) puts the knob 50 pixels above the centre.
  const glm::vec2 at = c + glm::vec2(knob_offset_.x, -knob_offset_.y) * radius * scale;
  // Behind the fader and the other GUI pictures.
  pass.depth = kDrawDepth;
  draw_disc(pass, c, outer, fillColor);
  draw_ring(pass, c, outer, outer - std::max(3.0f, 5.0f * scale), ringColor);
  draw_disc(pass, at, knob, knobColor);
}

void TouchJoystick::on_disable() { release(); }

void TouchJoystick::touch_began(const engine::Touch& t) {
  // A second finger on the base is ignored while the first one steers.
  if (held()) return;
  touch2Watch = t.finger;
  steer(t.position);
}

void TouchJoystick::touch_moved(const engine::Touch& t) {
  if (t.finger == touch2Watch) steer(t.position);
}

void TouchJoystick::touch_ended_anywhere(const engine::Touch& t) {
  if (t.finger == touch2Watch) release();
}

// The offset is cut to length 1 for the knob, then rescaled past the dead zone for the direction.
// With radius 100, scale 1 and dead zone 0.08, a finger 54 pixels to the right gives (0.54 - 0.08)
// / 0.92 = 0.5.
void TouchJoystick::steer(glm::vec2 finger) {
  const auto rect = engine::screen_rect(object(), engine().screen_width(), engine().screen_height());
  if (!rect) return;
  const float travel = std::max(radius, 1.0f) * ui_scale();
  // Screen y runs down; forward is up the screen.
  glm::vec2 offset = (finger - rect->center()) / travel;
  offset.y = -offset.y;
  const float length = glm::length(offset);
  if (length > 1.0f) offset /= length;
  knob_offset_ = offset;
  const float reach = std::min(length, 1.0f);
  // The dead zone test also keeps a finger exactly on the centre from dividing by a zero reach.
  direction_ = reach <= deadZone ? glm::vec2(0.0f) : offset / reach * ((reach - deadZone) / (1.0f - deadZone));
}

void TouchJoystick::release() {
  touch2Watch = kNoTouch;
  direction_ = knob_offset_ = glm::vec2(0.0f);
}

void TouchJoystick::describe(engine::TypeBuilder<TouchJoystick>& t) {
  t.field("radius", &TouchJoystick::radius)
      .field("deadZone", &TouchJoystick::deadZone)
      .field("knobSize", &TouchJoystick::knobSize)
      .field("ringColor", &TouchJoystick::ringColor)
      .field("fillColor", &TouchJoystick::fillColor)
      .field("knobColor", &TouchJoystick::knobColor)
      .field("touch2Watch", static_cast<int TouchJoystick::*>(&TouchJoystick::touch2Watch));
}

// ---- the look area -----------------------------------------------------

void TouchLookArea::update() {
  walk_touches();
  // Only the finger is dropped here; movement already collected stays for take_drag, while
  // on_disable discards it.
  if (held() && !engine().input().touch(touch2Watch)) touch2Watch = kNoTouch;
}

void TouchLookArea::on_disable() {
  touch2Watch = kNoTouch;
  drag_ = glm::vec2(0.0f);
}

// Reading empties the sum, so a second reader in the same frame would get zero.
glm::vec2 TouchLookArea::take_drag() {
  const glm::vec2 d = drag_;
  drag_ = glm::vec2(0.0f);
  return d;
}

bool TouchLookArea::taken_by_other_control(glm::vec2 point) const {
  if (engine::button_at(scene(), point, engine().screen_width(), engine().screen_height())) return true;
  bool taken = false;
  scene().for_each([&](engine::Object& o) {
    // The walk cannot stop early, so once a stick is found the remaining objects return at once.
    if (taken || !o.active() || o.destroyed() || !o.rect()) return;
    if (auto* stick = o.get<TouchJoystick>(); stick && stick->live() && stick->on_control(point)) taken = true;
  });
  return taken;
}

void TouchLookArea::touch_began(const engine::Touch& t) {
  if (held() || taken_by_other_control(t.position)) return;
  touch2Watch = t.finger;
}

void TouchLookArea::touch_moved(const engine::Touch& t) {
  if (t.finger == touch2Watch) drag_ += t.delta / ui_scale();
}

void TouchLookArea::touch_ended_anywhere(const engine::Touch& t) {
  if (t.finger != touch2Watch) return;
  drag_ += t.delta / ui_scale();  // the last movement arrives with the end
  touch2Watch = kNoTouch;
}

void TouchLookArea::describe(engine::TypeBuilder<TouchLookArea>& t) {
  t.field("touch2Watch", static_cast<int TouchLookArea::*>(&TouchLookArea::touch2Watch));
}

}  // namespace platform
