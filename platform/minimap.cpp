// The minimap's drawing and the blips' world markers.
#include "platform/minimap.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui_rect.h"
#include "engine/visual.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

using engine::Color;
using engine::ScreenRect;
using glm::vec2;

// The blips that are shown, in the order they were shown. Handles are
// checked, so a blip whose component has gone simply drops out; each map
// keeps to the blips of its own scene. Never destroyed, like the handle
// table: an engine in static storage tears its blips down after it.
std::vector<engine::ComponentRef<MinimapBlip>>& shown_blips() {
  static auto* list = new std::vector<engine::ComponentRef<MinimapBlip>>();
  return *list;
}

void forget_blip(const MinimapBlip* blip) {
  auto& list = shown_blips();
  std::erase_if(list, [&](const engine::ComponentRef<MinimapBlip>& r) {
    const MinimapBlip* b = r.try_get();
    return b == nullptr || b == blip;
  });
}

// Seen from farther than this, a goal's column is drawn this far off along
// the line of sight, scaled to look the same: nearer, the haze hardly veils it.
constexpr float kMarkerNear = 140.0f;
// How wide and tall a column looks at least, as a share of its distance.
constexpr float kMarkerMinWidth = 0.016f;
constexpr float kMarkerMinHeight = 0.22f;
constexpr float kMarkerWidth = 2.4f;
constexpr float kMarkerAlpha = 0.32f;  // see-through near by

// The route is worked out again when the hero or the goal has moved this far.
constexpr float kRerouteDistance = 1.0f;

// "85 m", "420 m", "1.2 km".
std::string distance_text(float metres) {
  char buffer[32];
  if (metres < 995.0f) {
    const int rounded = metres < 100.0f ? static_cast<int>(std::lround(metres))
                                        : static_cast<int>(std::lround(metres / 10.0f)) * 10;
    std::snprintf(buffer, sizeof buffer, "%d m", rounded);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f km", metres / 1000.0f);
  }
  return buffer;
}

// Cuts the segment a-b to the rectangle; false when nothing of it is inside.
bool clip(vec2& a, vec2& b, const ScreenRect& r) {
  float t0 = 0.0f, t1 = 1.0f;
  const vec2 d = b - a;
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x - r.x, r.x + r.w - a.x, a.y - r.y, r.y + r.h - a.y};
  for (int i = 0; i < 4; ++i) {
    if (std::abs(p[i]) < 1e-6f) {
      if (q[i] < 0) return false;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const vec2 start = a;
  a = start + d * t0;
  b = start + d * t1;
  return true;
}

constexpr std::array<MapLayer, 7> kLayers = {MapLayer::Sand,   MapLayer::Water,  MapLayer::Block,   MapLayer::Park,
                                             MapLayer::Paving, MapLayer::Street, MapLayer::Building};

}  // namespace

Color map_color(MapLayer layer) {
  switch (layer) {
    case MapLayer::Sand: return {0.80f, 0.72f, 0.55f, 1.0f};
    case MapLayer::Water: return {0.20f, 0.45f, 0.68f, 1.0f};
    case MapLayer::Block: return {0.62f, 0.61f, 0.58f, 1.0f};
    case MapLayer::Park: return {0.38f, 0.62f, 0.32f, 1.0f};
    case MapLayer::Paving: return {0.70f, 0.68f, 0.62f, 1.0f};
    case MapLayer::Street: return {0.96f, 0.96f, 0.94f, 1.0f};
    case MapLayer::Building: return {0.42f, 0.43f, 0.46f, 1.0f};
  }
  return {};
}

// ---- blips -----------------------------------------------------------------

void MinimapBlip::awake() {
  if (!marker) return;
  // A copy of a blip brings its marker along.
  if (engine::Object* made = object().child("Marker")) {
    column_ = engine::ObjectRef(*made);
    crown_ = engine::ObjectRef(made->child("Crown"));
    return;
  }
  engine::Scene& scene = this->scene();
  engine::Object& column = scene.create_object("Marker", &object());
  column_ = engine::ObjectRef(column);
  auto& shaft = column.add<engine::Shape>();
  shaft.shape = "cylinder";
  shaft.size = {2.4f, markerHeight, 2.4f};
  shaft.center = {0.0f, markerHeight / 2, 0.0f};
  shaft.color = {color.r, color.g, color.b, kMarkerAlpha};
  engine::Object& crown = scene.create_object("Crown", &column);
  crown.set_local_position({0.0f, markerHeight + 2.0f, 0.0f});
  auto& gem = crown.add<engine::Shape>();
  gem.size = {2.2f, 2.2f, 2.2f};
  gem.rotation = {45.0f, 0.0f, 45.0f};
  gem.color = color;
  crown_ = engine::ObjectRef(crown);
}

void MinimapBlip::on_enable() {
  forget_blip(this);
  shown_blips().emplace_back(this);
}

void MinimapBlip::on_disable() { forget_blip(this); }
void MinimapBlip::on_destroy() { forget_blip(this); }

void MinimapBlip::update() {
  place_marker();
  engine::Object* crown = crown_.try_get();
  if (!crown) return;
  clock_ += static_cast<float>(engine().clock().delta());
  crown->set_local_position({0.0f, markerHeight + 2.0f + 0.8f * std::sin(clock_ * 2.5f), 0.0f});
  crown->set_euler_angles({0.0f, clock_ * 90.0f, 0.0f});
}

namespace {
// The camera the markers face, looked up for all of them a few times a
// second: the look-up walks the whole scene (the city is thousands of
// objects), and a marker a moment behind a camera cut is not seen.
constexpr long long kCameraLookEvery = 15;  // frames
const engine::Camera* marker_camera(const engine::Scene& scene, long long frame) {
  static const engine::Scene* seen_scene = nullptr;
  static long long seen_frame = -1;
  static engine::ComponentRef<engine::Camera> seen;
  engine::Camera* camera = seen.try_get();
  if (seen_scene != &scene || frame - seen_frame >= kCameraLookEvery || frame < seen_frame || !camera ||
      !camera->live()) {
    seen_scene = &scene;
    seen_frame = frame;
    seen = engine::drawing_camera(scene);
    camera = seen.try_get();
  }
  return camera;
}
}  // namespace

void MinimapBlip::place_marker() {
  engine::Object* column = column_.try_get();
  if (!column || column->parent() != &object()) return;
  const engine::Camera* camera = marker_camera(scene(), engine().clock().frame_count());
  const glm::vec3 base = object().position();
  if (!camera) {
    column->set_local_position(glm::vec3(0.0f));
    column->set_local_scale(glm::vec3(1.0f));
    return;
  }
  const glm::vec3 eye = camera->object().position();
  const float far = glm::distance(glm::vec2(eye.x, eye.z), glm::vec2(base.x, base.z));
  // Far off it grows, so that it never thins to a hair or sinks behind the rooftops.
  const float wide = std::max(1.0f, far * kMarkerMinWidth / kMarkerWidth);
  const float tall = std::max(1.0f, far * kMarkerMinHeight / std::max(markerHeight, 1.0f));
  // And it is drawn nearer along the line of sight, at the size that looks the same.
  const float pull = far > kMarkerNear ? kMarkerNear / far : 1.0f;
  column->set_position(eye + (base - eye) * pull);
  column->set_local_scale(glm::vec3(wide, tall, wide) * pull);
  // Thicker far off, where the sky behind it would wash a faint one out.
  if (auto* shaft = column->get<engine::Shape>())
    shaft->color.a = kMarkerAlpha + 0.3f * std::clamp((far - 60.0f) / 300.0f, 0.0f, 1.0f);
}

void MinimapBlip::describe(engine::TypeBuilder<MinimapBlip>& t) {
  t.field("color", &MinimapBlip::color).field("marker", &MinimapBlip::marker).field("markerHeight", &MinimapBlip::markerHeight);
}

MinimapBlip* current_goal(const engine::Scene& scene) {
  auto& list = shown_blips();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    MinimapBlip* b = it->try_get();
    if (b && &b->scene() == &scene && b->live()) return b;
  }
  return nullptr;
}

// ---- the map ---------------------------------------------------------------

engine::ScreenRect Minimap::frame(float screen_w, float screen_h) const {
  const float scale = engine::UiRect::scale_for(screen_w, screen_h);
  const float s = size * scale, m = margin * scale;
  const bool left = corner.find("left") != std::string::npos;
  const bool bottom = corner.find("bottom") != std::string::npos;
  return {left ? m : screen_w - m - s, bottom ? screen_h - m - s : m, s, s};
}

engine::Object* Minimap::hero() const {
  if (engine::Object* t = target.try_get()) return t->active() ? t : nullptr;
  // Seated, the hero rides hidden inside the car he drives, which need not
  // be tagged "Player" (a traffic car): the map follows that car.
  if (seated_.empty()) seated_ = scene().find_any("3rdPersonController");
  if (engine::Object* hero = seated_.try_get(); hero && !hero->active() && hero->parent() && hero->parent()->active())
    return hero->parent();
  return scene().find_with_tag("Player");
}

const CityPlan* Minimap::plan() {
  if (const CityLayout* c = city.try_get()) return c->plan();
  CityLayout* found = find_city(scene());
  if (found) city = engine::ComponentRef<CityLayout>(found);
  return found ? found->plan() : nullptr;
}

const StreetGraph* Minimap::streets() {
  const CityPlan* p = plan();
  if (p != graph_plan_) {
    graph_plan_ = p;
    graph_ = p ? std::make_shared<const StreetGraph>(*p) : nullptr;
  }
  return graph_.get();
}

glm::vec2 Minimap::to_screen(glm::vec2 w, const ScreenRect& box) const {
  const float ppm = box.w / std::max(range, 1.0f);  // pixels a metre
  return {box.x + box.w / 2 + (w.x - centre_.x) * ppm, box.y + box.h / 2 - (w.y - centre_.y) * ppm};
}

void Minimap::update() {
  engine::Object* h = hero();
  MinimapBlip* goal = current_goal(scene());
  if (!h || !goal) {
    route_ = {};
    routed_goal_ = {};
    return;
  }
  const vec2 from(h->position().x, h->position().z);
  const vec2 to(goal->object().position().x, goal->object().position().z);
  const bool same_goal = routed_goal_.try_get() == goal;
  if (same_goal && !route_.empty() && glm::distance(from, routed_from_) < kRerouteDistance &&
      glm::distance(to, routed_to_) < kRerouteDistance)
    return;
  routed_goal_ = engine::ComponentRef<MinimapBlip>(goal);
  routed_from_ = from;
  routed_to_ = to;
  if (const StreetGraph* g = streets()) {
    route_ = g->route(from, to);
  } else {
    route_ = {{from, to}, glm::distance(from, to)};
  }
}

// The way along the streets, as bars for its straight stretches (cut to the
// map) and a line of dots where it runs at a slant, off the streets.
void Minimap::draw_route(engine::GuiPass& pass, const ScreenRect& box, float scale) {
  if (route_.empty()) return;
  const float width = 4.5f * scale;
  pass.color = routeColor;
  for (std::size_t i = 1; i < route_.points.size(); ++i) {
    vec2 a = to_screen(route_.points[i - 1], box), b = to_screen(route_.points[i], box);
    if (!clip(a, b, box)) continue;
    const vec2 d = b - a;
    if (std::abs(d.x) < 0.5f || std::abs(d.y) < 0.5f) {
      const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
      ScreenRect bar{x0 - width / 2, y0 - width / 2, std::abs(d.x) + width, std::abs(d.y) + width};
      // Kept inside the frame, like the streets under it.
      const float right = std::min(bar.x + bar.w, box.x + box.w), bottom = std::min(bar.y + bar.h, box.y + box.h);
      bar.x = std::max(bar.x, box.x);
      bar.y = std::max(bar.y, box.y);
      bar.w = right - bar.x;
      bar.h = bottom - bar.y;
      if (bar.w > 0 && bar.h > 0) pass.draw_texture(bar, "");
      continue;
    }
    const float length = glm::length(d);
    const float step = 3.0f * scale;
    for (float t = 0.0f; t <= length; t += step) {
      vec2 p = a + d * (t / length);
      p.x = std::clamp(p.x, box.x + width / 2, box.x + box.w - width / 2);
      p.y = std::clamp(p.y, box.y + width / 2, box.y + box.h - width / 2);
      pass.draw_texture({p.x - width / 2, p.y - width / 2, width, width}, "");
    }
  }
}

void Minimap::gui(engine::GuiPass& pass) {
  const ScreenRect box = frame(pass.screen_width(), pass.screen_height());
  const float scale = box.w / std::max(size, 1.0f);
  engine::Object* h = hero();
  if (h) centre_ = {h->position().x, h->position().z};
  const float half = range / 2;
  auto to_screen = [&](vec2 w) { return this->to_screen(w, box); };
  auto rect = [&](vec2 c, float w, float hgt) { return ScreenRect{c.x - w / 2, c.y - hgt / 2, w, hgt}; };

  // The frame and the ground.
  pass.depth = depth;
  pass.color = {0.08f, 0.09f, 0.11f, 0.9f};
  const float border = 3 * scale;
  pass.draw_texture({box.x - border, box.y - border, box.w + 2 * border, box.h + 2 * border}, "");
  pass.color = map_color(MapLayer::Sand);
  pass.draw_texture(box, "");

  // The city round the centre, cut to the map's square, back to front.
  if (const CityPlan* p = plan()) {
    const GroundRect view{centre_.x - half, centre_.y - half, centre_.x + half, centre_.y + half};
    if (layered_plan_ != p || layered_size_ != p->map.size()) {
      layered_plan_ = p;
      layered_size_ = p->map.size();
      layered_.assign(kLayers.size(), {});
      for (std::size_t i = 0; i < kLayers.size(); ++i)
        for (const MapRect& m : p->map)
          if (m.layer == kLayers[i]) layered_[i].push_back(&m);
    }
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
      pass.color = map_color(kLayers[i]);
      for (const MapRect* mr : layered_[i]) {
        const MapRect& m = *mr;
        if (!m.rect.overlaps(view)) continue;
        const GroundRect c{std::max(m.rect.x0, view.x0), std::max(m.rect.z0, view.z0), std::min(m.rect.x1, view.x1),
                           std::min(m.rect.z1, view.z1)};
        const vec2 a = to_screen({c.x0, c.z1}), b = to_screen({c.x1, c.z0});
        if (b.x - a.x < 0.5f || b.y - a.y < 0.5f) continue;
        pass.draw_texture({a.x, a.y, b.x - a.x, b.y - a.y}, "");
      }
    }
  }

  // The way to the current goal, over the streets and under the blips.
  pass.depth = depth - 1;
  draw_route(pass, box, scale);

  // The shown blips of this scene; one beyond the edge waits on the edge, smaller.
  auto& list = shown_blips();
  std::erase_if(list, [](const engine::ComponentRef<MinimapBlip>& r) { return r.try_get() == nullptr; });
  const MinimapBlip* goal = current_goal(scene());
  edge_arrow_.reset();
  for (const auto& ref : list) {
    const MinimapBlip* b = ref.try_get();
    if (!b || &b->scene() != &scene() || !b->live()) continue;
    const glm::vec3 wp = b->object().position();
    vec2 sp = to_screen({wp.x, wp.z});
    const float inset = 6 * scale;
    const bool inside = sp.x >= box.x + inset && sp.x <= box.x + box.w - inset && sp.y >= box.y + inset &&
                        sp.y <= box.y + box.h - inset;
    sp.x = std::clamp(sp.x, box.x + inset, box.x + box.w - inset);
    sp.y = std::clamp(sp.y, box.y + inset, box.y + box.h - inset);
    const float s = (inside ? 11.0f : 8.0f) * scale;
    pass.color = {0.05f, 0.05f, 0.05f, 1.0f};
    pass.draw_texture(rect(sp, s + 3 * scale, s + 3 * scale), "");
    pass.color = b->color;
    pass.draw_texture(rect(sp, s, s), "");
    if (inside || b != goal) continue;
    // The goal beyond the edge: an arrow on the edge pointing the way to it.
    const vec2 middle = box.center();
    vec2 dir = to_screen({wp.x, wp.z}) - middle;
    if (glm::length(dir) < 1e-3f) continue;
    dir = glm::normalize(dir);
    const float reach = std::min((box.w / 2 - inset) / std::max(std::abs(dir.x), 1e-4f),
                                 (box.h / 2 - inset) / std::max(std::abs(dir.y), 1e-4f));
    const vec2 tip = middle + dir * reach;
    const vec2 side(-dir.y, dir.x);
    const vec2 back = tip - dir * (14 * scale);
    std::vector<vec2> dots;
    for (int i = 0; i <= 5; ++i) {
      const float t = static_cast<float>(i) / 5.0f;
      dots.push_back(tip + (back + side * (8 * scale) - tip) * t);
      dots.push_back(tip + (back - side * (8 * scale) - tip) * t);
      dots.push_back(tip + (back - tip) * t * 0.7f);
    }
    pass.color = {0.05f, 0.05f, 0.05f, 1.0f};
    for (const vec2& d : dots) pass.draw_texture(rect(d, 5.5f * scale, 5.5f * scale), "");
    pass.color = edgeArrowColor;
    for (const vec2& d : dots) pass.draw_texture(rect(d, 3.5f * scale, 3.5f * scale), "");
    edge_arrow_ = EdgeArrow{tip, dir};
  }

  // How far the goal is along the way, in the map's top right corner.
  if (!route_.empty()) {
    const ScreenRect plate{box.x + box.w - 84 * scale, box.y + 4 * scale, 80 * scale, 24 * scale};
    pass.color = {0.05f, 0.05f, 0.06f, 0.75f};
    pass.draw_texture(plate, "");
    pass.depth = depth - 3;
    pass.color = {1.0f, 1.0f, 1.0f, 1.0f};
    pass.label({plate.x + 6 * scale, plate.y + 2 * scale, plate.w - 8 * scale, 20 * scale}, distance_text(route_.length));
    pass.depth = depth - 1;
  }

  // The hero's arrow: a chevron of small squares pointing the way he faces.
  if (h) {
    const glm::vec3 f = h->forward();
    vec2 dir(f.x, -f.z);  // north is up on the screen
    if (glm::length(dir) < 1e-4f) dir = {0.0f, -1.0f};
    dir = glm::normalize(dir);
    const vec2 side(-dir.y, dir.x);
    const vec2 c(box.x + box.w / 2, box.y + box.h / 2);
    const vec2 tip = c + dir * (9 * scale);
    const vec2 wings[2] = {c - dir * (5 * scale) + side * (5.5f * scale), c - dir * (5 * scale) - side * (5.5f * scale)};
    const vec2 notch = c - dir * (2 * scale);
    std::vector<vec2> dots;
    for (int i = 0; i <= 4; ++i) {
      const float t = static_cast<float>(i) / 4.0f;
      dots.push_back(tip + (wings[0] - tip) * t);
      dots.push_back(tip + (wings[1] - tip) * t);
      dots.push_back(tip + (notch - tip) * t);
    }
    pass.depth = depth - 2;
    pass.color = {0.05f, 0.05f, 0.05f, 1.0f};
    for (const vec2& d : dots) pass.draw_texture(rect(d, 5.5f * scale, 5.5f * scale), "");
    pass.color = arrowColor;
    for (const vec2& d : dots) pass.draw_texture(rect(d, 3.5f * scale, 3.5f * scale), "");
  }

  // North, and the name of the street the hero is on.
  pass.depth = depth - 3;
  pass.color = {1.0f, 1.0f, 1.0f, 1.0f};
  pass.label({box.x + box.w / 2 - 10 * scale, box.y + 2 * scale, 20 * scale, 16 * scale}, "N");
  if (const CityPlan* p = plan(); p && h) {
    // Along the map's foot, inside it: under the map the HUD has its own things.
    if (const CityStreet* st = p->street_at(centre_); st && !st->name.empty()) {
      pass.depth = depth - 2;
      pass.color = {0.05f, 0.05f, 0.06f, 0.6f};
      pass.draw_texture({box.x, box.y + box.h - 22 * scale, box.w, 22 * scale}, "");
      pass.depth = depth - 3;
      pass.color = {1.0f, 1.0f, 1.0f, 1.0f};
      pass.label({box.x + 6 * scale, box.y + box.h - 20 * scale, box.w - 8 * scale, 18 * scale}, st->name);
    }
  }
}

void Minimap::describe(engine::TypeBuilder<Minimap>& t) {
  t.field("target", &Minimap::target)
      .field("city", &Minimap::city)
      .field("corner", &Minimap::corner)
      .field("size", &Minimap::size)
      .field("margin", &Minimap::margin)
      .field("range", &Minimap::range)
      .field("arrowColor", &Minimap::arrowColor)
      .field("routeColor", &Minimap::routeColor)
      .field("edgeArrowColor", &Minimap::edgeArrowColor)
      .field("depth", &Minimap::depth);
}

void register_minimap_types(engine::TypeRegistry& types) {
  types.add<Minimap>("Minimap");
  types.add<MinimapBlip>("MinimapBlip");
}

}  // namespace platform
