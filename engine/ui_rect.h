// Screen rectangles of UI elements: an anchor on the parent's rectangle, an
// offset and a size in reference pixels of a 1280x720 canvas. The canvas is
// scaled uniformly to fit the window, and anchors follow the window's edges,
// so the screens fit any size and aspect.
#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, Stretch };

std::optional<Anchor> anchor_from_name(std::string_view name);
std::string anchor_name(Anchor anchor);

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, origin top left, y down
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  glm::vec2 center() const { return {x + w / 2, y + h / 2}; }
};

struct UiRect {
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;

  Anchor anchor = Anchor::Center;
  // Offset of the element's anchor point from the parent's, y down. For
  // Stretch, `pos` is the inset from the parent's top-left and `size` the
  // inset from its bottom-right.
  glm::vec2 pos{0.0f};
  glm::vec2 size{100.0f, 40.0f};

  // Uniform scale of the reference canvas in a window of that size.
  static float scale_for(float screen_w, float screen_h);
  ScreenRect resolve(const ScreenRect& parent, float scale) const;
};

}  // namespace engine
