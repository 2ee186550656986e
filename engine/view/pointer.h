// Pointers (the mouse as finger 0, and every finger of a touch screen) as the
// game sees them: each goes to the engine's touches, and presses go to the UI.
// A press goes down on the top-most usable button or slider under it; the
// element that took the press gets the release, and a button is clicked when
// the release is still over it. Positions are in window pixels.
#pragma once

#include "engine/engine.h"
#include "engine/ui.h"

#include <functional>
#include <map>

namespace engine::view {

class PointerRouter {
 public:
  explicit PointerRouter(Engine& engine) : engine_(engine) {}

  void down(int finger, glm::vec2 p);
  void move(int finger, glm::vec2 p);
  void up(int finger, glm::vec2 p);
  // Ends every press without clicking (the window lost focus or closed).
  void cancel_all();

  // Called after a click reaches a button (the view plays a click sound).
  void set_on_click(std::function<void()> f) { on_click_ = std::move(f); }
  // Whether a pointer is holding this button down now, to draw it pressed.
  bool held(const Button& button) const;
  bool finger_down(int finger) const { return held_.count(finger) > 0; }

 private:
  struct Held {
    ComponentRef<Button> button;
    ComponentRef<Slider> slider;
  };
  void drag_slider(Slider& slider, glm::vec2 p);

  Engine& engine_;
  std::map<int, Held> held_;
  std::function<void()> on_click_;
};

// The top-most usable button or interactable slider under a point (one of
// the two is set), in the UI's draw order.
struct UiHit {
  Button* button = nullptr;
  Slider* slider = nullptr;
};
UiHit ui_element_at(const Scene& scene, glm::vec2 point, float screen_w, float screen_h);

}  // namespace engine::view
