// The UI model: texts, images, buttons and sliders on objects that carry a
// screen rectangle. The view draws them and hit-tests clicks; the console
// presses buttons the same way.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/registry.h"

#include <string>

namespace engine {

class Text : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float size = 28.0f;           // reference pixels
  std::string align = "center";  // "left", "center" or "right"

  static void describe(TypeBuilder<Text>& t);
};

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string picture;  // a picture name from content; "" draws the colour alone

  static void describe(TypeBuilder<Image>& t);
};

class Button : public Component {
 public:
  bool interactable = true;
  List<Binding> onClick;
  List<Binding> onDown;
  List<Binding> onUp;

  // Usable: enabled, on an active object, interactable.
  bool usable() const { return live() && interactable; }
  void click();
  void pointer_down();
  void pointer_up();

  static void describe(TypeBuilder<Button>& t);
};

class Slider : public Component {
 public:
  float value = 0.0f;
  float min = 0.0f;
  float max = 1.0f;
  bool interactable = true;
  // Called after the value changes; a binding without an argument is passed the new value.
  List<Binding> onChange;

  void set_value(float v);
  static void describe(TypeBuilder<Slider>& t);
};

// Registers the engine's own component types (UI, audio).
void register_engine_types(TypeRegistry& types);

// The screen rectangle of a UI object: its rect resolved against its
// parents' (the screen for the top-most), or nullopt if it has none.
std::optional<ScreenRect> screen_rect(const Object& object, float screen_w, float screen_h);

// The top-most usable button under a point, in draw order (later objects in
// the scene are drawn over earlier ones).
Button* button_at(const Scene& scene, glm::vec2 point, float screen_w, float screen_h);

}  // namespace engine
