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
#include "platform/street_graph.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// On a goal's marker object: on the map and in the world while its object is active.
// Seen from far off, its column grows and is drawn nearer along the line of
// sight, so that it still stands out of the haze over the rooftops.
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
  void place_marker();
  engine::ObjectRef column_;
  engine::ObjectRef crown_;
  float clock_ = 0.0f;
};

// The goal the guidance leads to: the blip of the scene shown last that is
// still shown, or null. Missions show a goal's blip when the goal starts, so
// every mission is guided without a word of its own.
MinimapBlip* current_goal(const engine::Scene& scene);

// On the map's root object. Draws nothing while that object is hidden. Over
// the streets it draws the way to the current goal along them, and for a
// goal beyond its edge an arrow on the edge pointing to it.
class Minimap : public engine::Component {
 public:
  engine::ObjectRef target;  // whose arrow; empty: the first active object tagged "Player"
  engine::ComponentRef<CityLayout> city;  // empty: the first city of the scene
  std::string corner = "top left";        // or "top right", "bottom left", "bottom right"
  float size = 220.0f;    // reference pixels (1280 x 720 canvas) across
  float margin = 16.0f;   // from the screen's edges
  float range = 260.0f;   // metres across the map
  engine::Color arrowColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color routeColor{0.16f, 0.52f, 1.0f, 1.0f};
  engine::Color edgeArrowColor{1.0f, 0.42f, 0.08f, 1.0f};
  int depth = 20;         // the map's back; what lies on it is drawn over it

  void update() override;
  void gui(engine::GuiPass& pass) override;

  // The map's square on a screen of that size, in pixels.
  engine::ScreenRect frame(float screen_w, float screen_h) const;

  // The way to the current goal (empty without a goal or a hero) and its
  // length in metres (-1 without a goal), as of the last frame.
  const StreetRoute& route() const { return route_; }
  float goal_distance() const { return route_.empty() ? -1.0f : route_.length; }
  // The arrow drawn on the map's edge for a goal beyond it, in screen pixels:
  // where its tip is and the way it points. Empty when the goal is on the map.
  struct EdgeArrow {
    glm::vec2 tip{0.0f};
    glm::vec2 direction{0.0f};
  };
  const std::optional<EdgeArrow>& edge_arrow() const { return edge_arrow_; }

  static void describe(engine::TypeBuilder<Minimap>& t);

 private:
  engine::Object* hero() const;
  const CityPlan* plan();
  const StreetGraph* streets();
  void draw_route(engine::GuiPass& pass, const engine::ScreenRect& box, float scale);
  glm::vec2 to_screen(glm::vec2 world, const engine::ScreenRect& box) const;

  glm::vec2 centre_{0.0f};  // the last place the map was centred on
  std::shared_ptr<const StreetGraph> graph_;
  const CityPlan* graph_plan_ = nullptr;
  StreetRoute route_;
  engine::ComponentRef<MinimapBlip> routed_goal_;
  glm::vec2 routed_from_{0.0f}, routed_to_{0.0f};
  std::optional<EdgeArrow> edge_arrow_;
  // The plan's map rectangles sorted by the layer they are drawn in (map
  // order within a layer), so that a frame walks the map once, not once a layer.
  const CityPlan* layered_plan_ = nullptr;
  std::size_t layered_size_ = 0;
  std::vector<std::vector<const MapRect*>> layered_;
  mutable engine::ObjectRef seated_;  // the hero, looked up once by name
};

// The map's colour for each kind of ground.
engine::Color map_color(MapLayer layer);

void register_minimap_types(engine::TypeRegistry& types);

}  // namespace platform
