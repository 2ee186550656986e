// The icon's picture: a few shapes on a unit square, sampled 8 x 8 times a
// pixel so that every size has smooth edges.
#include "app/install/icon_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace sheikh_icon {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The picture is laid out on a unit square, y downwards.
struct Box {
  float x0, y0, x1, y1;
  bool holds(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

bool in_rounded_square(float x, float y, float radius) {
  const float dx = std::max({radius - x, 0.0f, x - (1 - radius)});
  const float dy = std::max({radius - y, 0.0f, y - (1 - radius)});
  return x >= 0 && x <= 1 && y >= 0 && y <= 1 && dx * dx + dy * dy <= radius * radius;
}

// The tower: setbacks narrowing towards a needle, centred at x = 0.5.
constexpr std::array<std::array<float, 2>, 7> kTowerSteps = {{
    {0.95f, 0.090f},  // {top of the section, half its width}
    {0.70f, 0.070f},
    {0.52f, 0.052f},
    {0.38f, 0.036f},
    {0.27f, 0.022f},
    {0.19f, 0.010f},
    {0.06f, 0.004f},
}};

bool in_tower(float x, float y) {
  const float off = std::abs(x - 0.5f);
  for (std::size_t i = 0; i + 1 < kTowerSteps.size(); ++i)
    if (y >= kTowerSteps[i + 1][0] && off < kTowerSteps[i][1]) return true;
  return false;
}

// The sail-shaped hotel on the right: a mast and a curved sail.
bool in_sail(float x, float y) {
  if (y < 0.50f || y > 0.95f) return false;
  if (x >= 0.780f && x < 0.800f) return true;  // mast
  const float t = (y - 0.50f) / 0.45f;           // 0 at the top, 1 at the foot
  const float belly = 0.800f + 0.10f * std::sin(t * 3.14159f * 0.9f);
  return x >= 0.800f && x < belly;
}

constexpr Box kBlocks[] = {
    {0.10f, 0.66f, 0.20f, 1.0f}, {0.20f, 0.58f, 0.28f, 1.0f}, {0.28f, 0.72f, 0.38f, 1.0f},
    {0.62f, 0.68f, 0.72f, 1.0f}, {0.70f, 0.76f, 0.78f, 1.0f}, {0.90f, 0.70f, 0.96f, 1.0f},
};

// Lit windows in rows and columns of the blocks.
bool in_window(const Box& b, float x, float y) {
  const float u = (x - b.x0) / 0.03f, v = (y - b.y0) / 0.04f;
  return y > b.y0 + 0.02f && u - std::floor(u) > 0.45f && u - std::floor(u) < 0.8f && v - std::floor(v) < 0.4f &&
         x < b.x1 - 0.01f;
}

// The colour at one point, and whether the point is on the icon at all.
bool shade(float x, float y, Rgb& out) {
  if (!in_rounded_square(x, y, 0.18f)) return false;
  const Rgb night{0.10f, 0.06f, 0.25f}, dusk{0.78f, 0.28f, 0.35f}, horizon{0.99f, 0.62f, 0.26f};
  out = y < 0.55f ? mix(night, dusk, y / 0.55f) : mix(dusk, horizon, std::min(1.0f, (y - 0.55f) / 0.3f));
  const float sx = x - 0.5f, sy = y - 0.66f;
  if (sx * sx + sy * sy < 0.23f * 0.23f) out = mix(Rgb{1.0f, 0.93f, 0.62f}, Rgb{1.0f, 0.76f, 0.36f}, (y - 0.43f) / 0.46f);
  const Rgb shadow{0.07f, 0.04f, 0.12f};
  if (in_tower(x, y) || in_sail(x, y)) out = shadow;
  for (const Box& b : kBlocks) {
    if (!b.holds(x, y)) continue;
    out = in_window(b, x, y) ? Rgb{1.0f, 0.80f, 0.40f} : shadow;
  }
  if (y > 0.93f) out = Rgb{0.05f, 0.03f, 0.09f};  // the ground
  return true;
}

}  // namespace

std::vector<unsigned char> draw(int size) {
  // 8 x 8 samples a pixel smooth the edges at every size.
  constexpr int kSamples = 8;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Rgb c;
          if (!shade((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size, c)) continue;
          r += c.r, g += c.g, b += c.b, ++covered;
        }
      }
      unsigned char* p = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      if (covered > 0) {
        // Colour averaged over the covered samples, coverage as alpha.
        p[0] = static_cast<unsigned char>(std::lround(255 * std::clamp(r / covered, 0.0f, 1.0f)));
        p[1] = static_cast<unsigned char>(std::lround(255 * std::clamp(g / covered, 0.0f, 1.0f)));
        p[2] = static_cast<unsigned char>(std::lround(255 * std::clamp(b / covered, 0.0f, 1.0f)));
      }
      p[3] = static_cast<unsigned char>(covered * 255 / (kSamples * kSamples));
    }
  }
  return rgba;
}

}  // namespace sheikh_icon
