// The minimap's drawing and the blips' world markers.
#include "platform/minimap.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui_rect.h"
#include "engine/visual.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {

namespace {

using engine::Color;
using engine::ScreenRect;
using glm::vec2;

// The blips that are shown, in the order they were shown. Handles are
// checked, so a blip whose component has gone simply drops out; each map
// keeps to the blips of its own scene.
std::vector<engine::ComponentRef<MinimapBlip>>& shown_blips() {
  static std::vector<engine::ComponentRef<MinimapBlip>> list;
  return list;
}

void forget_blip(const MinimapBlip* blip) {
  auto& list = shown_blips();
  std::erase_if(list, [&](const engine::ComponentRef<MinimapBlip>& r) {
    const MinimapBlip* b = r.try_get();
    return b == nullptr || b == blip;
  });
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
    crown_ = engine::ObjectRef(made->child("Crown"));
    return;
  }
  engine::Scene& scene = this->scene();
  engine::Object& column = scene.create_object("Marker", &object());
  auto& shaft = column.add<engine::Shape>();
  shaft.shape = "cylinder";
  shaft.size = {2.4f, markerHeight, 2.4f};
  shaft.center = {0.0f, markerHeight / 2, 0.0f};
  shaft.color = {color.r, color.g, color.b, 0.32f};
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
  engine::Object* crown = crown_.try_get();
  if (!crown) return;
  clock_ += static_cast<float>(engine().clock().delta());
  crown->set_local_position({0.0f, markerHeight + 2.0f + 0.8f * std::sin(clock_ * 2.5f), 0.0f});
  crown->set_euler_angles({0.0f, clock_ * 90.0f, 0.0f});
}

void MinimapBlip::describe(engine::TypeBuilder<MinimapBlip>& t) {
  t.field("color", &MinimapBlip::color).field("marker", &MinimapBlip::marker).field("markerHeight", &MinimapBlip::markerHeight);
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

void Minimap::gui(engine::GuiPass& pass) {
  const ScreenRect box = frame(pass.screen_width(), pass.screen_height());
  const float scale = box.w / std::max(size, 1.0f);
  engine::Object* h = hero();
  if (h) centre_ = {h->position().x, h->position().z};
  const float ppm = box.w / std::max(range, 1.0f);  // pixels a metre
  const float half = range / 2;
  auto to_screen = [&](vec2 w) {
    return vec2(box.x + box.w / 2 + (w.x - centre_.x) * ppm, box.y + box.h / 2 - (w.y - centre_.y) * ppm);
  };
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
    for (MapLayer layer : kLayers) {
      pass.color = map_color(layer);
      for (const MapRect& m : p->map) {
        if (m.layer != layer || !m.rect.overlaps(view)) continue;
        const GroundRect c{std::max(m.rect.x0, view.x0), std::max(m.rect.z0, view.z0), std::min(m.rect.x1, view.x1),
                           std::min(m.rect.z1, view.z1)};
        const vec2 a = to_screen({c.x0, c.z1}), b = to_screen({c.x1, c.z0});
        if (b.x - a.x < 0.5f || b.y - a.y < 0.5f) continue;
        pass.draw_texture({a.x, a.y, b.x - a.x, b.y - a.y}, "");
      }
    }
  }

  // The shown blips of this scene; one beyond the edge waits on the edge, smaller.
  auto& list = shown_blips();
  std::erase_if(list, [](const engine::ComponentRef<MinimapBlip>& r) { return r.try_get() == nullptr; });
  pass.depth = depth - 1;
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
    if (const CityStreet* st = p->street_at(centre_); st && !st->name.empty())
      pass.label({box.x, box.y + box.h + 6 * scale, box.w, 18 * scale}, st->name);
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
      .field("depth", &Minimap::depth);
}

void register_minimap_types(engine::TypeRegistry& types) {
  types.add<Minimap>("Minimap");
  types.add<MinimapBlip>("MinimapBlip");
}

}  // namespace platform
