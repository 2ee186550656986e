// The effects' shapes and how they move. Flicker and drift come from sines
// of the age at unrelated rates, so two fires side by side do not pulse
// together and a run plays the same every time.
#include "missions/framework/effects.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/visual.h"

#include <algorithm>
#include <cmath>

namespace mission {

namespace {
float ramp(double x) { return static_cast<float>(std::clamp(x, 0.0, 1.0)); }
float wave(double t, double hertz, double phase) { return static_cast<float>(std::sin(6.283185307 * hertz * t + phase)); }
engine::Color mix(const engine::Color& a, const engine::Color& b, float u) {
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}
}  // namespace

void Effect::update() {
  age_ += engine().clock().delta();
  pose(age_);
}

engine::Shape& Effect::add_shape(const char* kind) {
  auto& shape = object().add<engine::Shape>();
  shape.shape = kind;
  shape.size = glm::vec3(0.0f);
  shapes_.push_back(&shape);
  return shape;
}

// ---- the blast ----

void Fireball::make() {
  add_shape("sphere");  // the fireball
  add_shape("sphere");  // its white-hot core
  add_shape("sphere");  // the flash round it, gone in a moment
}

void Fireball::pose(double age) {
  const float swell = ramp(age / grow);
  const float burn = ramp((age - grow) / fade);  // 0 while it swells, 1 when burnt out
  const float d = size * (0.25f + 0.75f * std::sqrt(swell)) * (1.0f + 0.15f * burn);
  const float lift = size * 0.3f * burn;
  engine::Shape& ball = *shapes_[0];
  ball.size = glm::vec3(d, d * 0.85f, d);
  ball.center = {0.0f, d * 0.35f + lift, 0.0f};
  ball.color = mix({1.0f, 0.62f, 0.12f, 0.9f}, {0.35f, 0.12f, 0.05f, 0.0f}, burn);
  engine::Shape& core = *shapes_[1];
  core.size = ball.size * 0.6f;
  core.center = ball.center;
  core.color = mix({1.0f, 0.97f, 0.8f, 1.0f}, {1.0f, 0.5f, 0.1f, 0.0f}, ramp((age - grow * 0.5) / (fade * 0.5)));
  engine::Shape& flash = *shapes_[2];
  const float glow = 1.0f - ramp(age / (grow * 1.5));
  flash.size = glm::vec3(size * 1.25f * (glow > 0.0f ? 1.0f : 0.0f));
  flash.center = ball.center;
  flash.color = {1.0f, 0.95f, 0.75f, 0.4f * glow};
}

void Fireball::describe(engine::TypeBuilder<Fireball>& t) {
  t.field("size", &Fireball::size).field("grow", &Fireball::grow).field("fade", &Fireball::fade);
}

// ---- the fire ----

void Flames::make() {
  for (int i = 0; i < std::max(tongues, 1); ++i) add_shape(i % 2 ? "capsule" : "sphere");
}

void Flames::pose(double age) {
  const int n = static_cast<int>(shapes_.size());
  for (int i = 0; i < n; ++i) {
    const double phase = 1.7 * i;
    const float angle = 6.283185f * static_cast<float>(i) / static_cast<float>(n);
    const float r = size * 0.3f * (i == 0 ? 0.0f : 1.0f);
    const float flicker = 0.75f + 0.25f * wave(age, 3.1 + 0.4 * i, phase) + 0.1f * wave(age, 7.3, phase * 2.0);
    const float w = size * (i == 0 ? 0.6f : 0.35f);
    const float h = size * (i == 0 ? 1.3f : 0.9f) * flicker;
    engine::Shape& s = *shapes_[static_cast<std::size_t>(i)];
    s.size = {w, h, w};
    s.center = {r * std::cos(angle), h * 0.5f, r * std::sin(angle)};
    const float heat = 0.5f + 0.5f * wave(age, 5.0 + 0.3 * i, phase);
    s.color = mix({1.0f, 0.35f, 0.05f, 0.8f}, {1.0f, 0.85f, 0.25f, 0.85f}, heat);
  }
}

void Flames::describe(engine::TypeBuilder<Flames>& t) {
  t.field("size", &Flames::size).field("tongues", &Flames::tongues);
}

// ---- the smoke ----

void Smoke::make() {
  for (int i = 0; i < std::max(puffs, 1); ++i) add_shape("sphere");
}

void Smoke::pose(double age) {
  const int n = static_cast<int>(shapes_.size());
  for (int i = 0; i < n; ++i) {
    // Puff i leaves at i/n of a rise and then again every rise; before its
    // first start it is not there, so the column builds up from the ground.
    const double start = rise * i / n;
    engine::Shape& s = *shapes_[static_cast<std::size_t>(i)];
    if (age < start) {
      s.size = glm::vec3(0.0f);
      continue;
    }
    const float u = static_cast<float>(std::fmod(age - start, static_cast<double>(rise)) / rise);
    const float d = size * (0.35f + 0.65f * u);
    const float drift = size * 0.25f * u;
    s.size = glm::vec3(d);
    s.center = {drift * wave(i, 0.13, 0.0), height * u + d * 0.3f, drift * wave(i, 0.11, 1.0)};
    s.color = {color.r, color.g, color.b, color.a * (1.0f - u) * ramp(u * 6.0)};
  }
}

void Smoke::describe(engine::TypeBuilder<Smoke>& t) {
  t.field("size", &Smoke::size)
      .field("height", &Smoke::height)
      .field("puffs", &Smoke::puffs)
      .field("rise", &Smoke::rise)
      .field("color", &Smoke::color);
}

}  // namespace mission
