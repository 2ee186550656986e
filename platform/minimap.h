// The minimap: a corner map of the streets round the hero with his arrow and
// the active goal markers (blips), drawn in the GUI pass; missions show and
// hide its root object. A blip is also a marker standing over its goal.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/gui.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/city.h"

#include <string>

namespace platform {

// On a goal's marker object: on the map and in the world while its object is active.
class MinimapBlip : public engine::Component {
 public:
  engine::Color color{1.0f, 0.82f, 0.10f, 1.0f};
  bool marker = true;          // a see-through column over the goal, as a child "Marker"
  float markerHeight = 28.0f;  // metres

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void update() override;  // the marker's crown bobs and turns, so it catches the eye

  static void describe(engine::TypeBuilder<MinimapBlip>& t);

 private:
  engine::ObjectRef crown_;
  float clock_ = 0.0f;
};

// On the map's root object. Draws nothing while that object is hidden.
class Minimap : public engine::Component {
 public:
  engine::ObjectRef target;  // whose arrow; empty: the first active object tagged "Player"
  engine::ComponentRef<CityLayout> city;  // empty: the first city of the scene
  std::string corner = "top left";        // or "top right", "bottom left", "bottom right"
  float size = 220.0f;    // reference pixels (1280 x 720 canvas) across
  float margin = 16.0f;   // from the screen's edges
  float range = 260.0f;   // metres across the map
  engine::Color arrowColor{1.0f, 1.0f, 1.0f, 1.0f};
  int depth = 20;         // the map's back; what lies on it is drawn over it

  void gui(engine::GuiPass& pass) override;

  // The map's square on a screen of that size, in pixels.
  engine::ScreenRect frame(float screen_w, float screen_h) const;

  static void describe(engine::TypeBuilder<Minimap>& t);

 private:
  engine::Object* hero() const;
  const CityPlan* plan();
  glm::vec2 centre_{0.0f};  // the last place the map was centred on
  mutable engine::ObjectRef seated_;  // the hero, looked up once by name
};

// The map's colour for each kind of ground.
engine::Color map_color(MapLayer layer);

void register_minimap_types(engine::TypeRegistry& types);

}  // namespace platform
