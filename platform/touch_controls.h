// The on-screen touch controls of free play: the touch-input base that walks
// the touches once a frame, the joystick that steers the hero and the look
// area whose drags turn his camera.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <glm/vec2.hpp>

namespace platform {

// The touch-input base. Each frame `walk_touches` goes over the current
// touches in order and, for each, makes it the current touch and reports its
// phase: began (on this control, then anywhere), moved, ended anywhere. A
// control is its object's screen rectangle; an object without one covers
// the whole screen. Derived controls call walk_touches from their update.
class TouchInput : public engine::Component {
 public:
  static constexpr int kNoTouch = 64;
  int touch2Watch = kNoTouch;  // the finger a control follows; kNoTouch: none

  // Whether a screen point (window pixels) lies on this control.
  bool on_control(glm::vec2 point) const;

 protected:
  void walk_touches();
  // The touch being reported; only valid inside the notifications.
  const engine::Touch& current_touch() const { return *current_; }

  virtual void touch_began(const engine::Touch&) {}  // began on this control
  virtual void touch_began_anywhere(const engine::Touch&) {}
  virtual void touch_moved(const engine::Touch&) {}
  virtual void touch_ended_anywhere(const engine::Touch&) {}

  // The UI scale of the window: reference pixels to window pixels.
  float ui_scale() const;

 private:
  const engine::Touch* current_ = nullptr;
};

// The joystick: a drag that begins inside its base gives a direction, x to
// the right and y forward (up the screen), of length up to 1 when the finger
// is `radius` reference pixels from the centre or farther. It draws itself,
// a ring with a knob under the finger, while its object's Image is enabled
// (that Image is its picture switch and may be see-through); with the
// picture off it keeps steering unseen.
class TouchJoystick : public TouchInput {
 public:
  float radius = 100.0f;    // reference pixels of full travel
  float deadZone = 0.08f;   // share of the travel that still reads as centred
  float knobSize = 110.0f;  // reference pixels across
  engine::Color ringColor{1.0f, 1.0f, 1.0f, 0.5f};
  engine::Color fillColor{0.1f, 0.12f, 0.16f, 0.35f};
  engine::Color knobColor{1.0f, 1.0f, 1.0f, 0.75f};

  glm::vec2 direction() const { return direction_; }
  bool held() const { return touch2Watch != kNoTouch; }

  // Whether its picture shows: its object's Image is enabled (or it has none).
  bool picture_shown() const;

  void update() override;
  void gui(engine::GuiPass& pass) override;
  void on_disable() override;
  static void describe(engine::TypeBuilder<TouchJoystick>& t);

 protected:
  void touch_began(const engine::Touch& t) override;
  void touch_moved(const engine::Touch& t) override;
  void touch_ended_anywhere(const engine::Touch& t) override;

 private:
  void steer(glm::vec2 finger);
  void release();
  glm::vec2 direction_{0.0f};
  glm::vec2 knob_offset_{0.0f};  // before the dead zone, for the knob
};

// The look area: a drag that begins on it (and not on a usable button or
// another control above it) is collected as movement in reference pixels,
// which the camera takes once a frame.
class TouchLookArea : public TouchInput {
 public:
  bool held() const { return touch2Watch != kNoTouch; }
  // The drag collected since the last call, in reference pixels, x right, y down.
  glm::vec2 take_drag();

  void update() override;
  void on_disable() override;
  static void describe(engine::TypeBuilder<TouchLookArea>& t);

 protected:
  void touch_began(const engine::Touch& t) override;
  void touch_moved(const engine::Touch& t) override;
  void touch_ended_anywhere(const engine::Touch& t) override;

 private:
  bool taken_by_other_control(glm::vec2 point) const;
  glm::vec2 drag_{0.0f};
};

}  // namespace platform
