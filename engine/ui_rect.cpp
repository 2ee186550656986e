// Anchored screen rectangles.
#include "engine/ui_rect.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
struct AnchorName {
  Anchor anchor;
  const char* name;
};
// Both name lookups search this table. An anchor left out would be unknown to anchor_from_name and
// come back as "center" from anchor_name.
constexpr std::array<AnchorName, 10> kAnchors{{{Anchor::Center, "center"},
                                               {Anchor::Top, "top"},
                                               {Anchor::Bottom, "bottom"},
                                               {Anchor::Left, "left"},
                                               {Anchor::Right, "right"},
                                               {Anchor::TopLeft, "top_left"},
                                               {Anchor::TopRight, "top_right"},
                                               {Anchor::BottomLeft, "bottom_left"},
                                               {Anchor::BottomRight, "bottom_right"},
                                               {Anchor::Stretch, "stretch"}}};

// Where on a rectangle an anchor sits, as fractions of width and height.
glm::vec2 anchor_point(Anchor a) {
  switch (a) {
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Top: return {0.5f, 0.0f};
    case Anchor::Bottom: return {0.5f, 1.0f};
    case Anchor::Left: return {0.0f, 0.5f};
    case Anchor::Right: return {1.0f, 0.5f};
    case Anchor::TopLeft: return {0.0f, 0.0f};
    case Anchor::TopRight: return {1.0f, 0.0f};
    case Anchor::BottomLeft: return {0.0f, 1.0f};
    case Anchor::BottomRight: return {1.0f, 1.0f};
    case Anchor::Stretch: return {0.0f, 0.0f};
  }
  return {0.5f, 0.5f};
}
}  // namespace

std::optional<Anchor> anchor_from_name(std::string_view name) {
  for (const auto& a : kAnchors)
    if (name == a.name) return a.anchor;
  return std::nullopt;
}

std::string anchor_name(Anchor anchor) {
  for (const auto& a : kAnchors)
    if (a.anchor == anchor) return a.name;
  return "center";
}

// The smaller ratio wins so the whole canvas fits: 1280x1440 gives min(1, 2) = 1.
float UiRect::scale_for(float w, float h) { return std::min(w / kReferenceWidth, h / kReferenceHeight); }

ScreenRect UiRect::resolve(const ScreenRect& parent, float scale) const {
  if (anchor == Anchor::Stretch) {
    // Width and height lose pos as well as size, because the origin has already moved by pos. In a
    // 1280x720 parent at scale 1, pos (10, 20) and size (30, 40) give x 10, y 20, w 1240, h 660.
    return {parent.x + pos.x * scale, parent.y + pos.y * scale, parent.w - (pos.x + size.x) * scale,
            parent.h - (pos.y + size.y) * scale};
  }
  // The same fractions pick the point on the parent and on the element, so the two points meet
  // when pos is zero. For BottomRight in a 1280x720 parent at the origin, scale 1, pos (-20, -10)
  // and size (100, 40), at is (1260, 710) and the top-left corner is (1160, 670).
  const glm::vec2 frac = anchor_point(anchor);
  const glm::vec2 at{parent.x + parent.w * frac.x + pos.x * scale, parent.y + parent.h * frac.y + pos.y * scale};
  const glm::vec2 sz = size * scale;
  return {at.x - sz.x * frac.x, at.y - sz.y * frac.y, sz.x, sz.y};
}

}  // namespace engine
