// The immediate GUI pass: components add full-screen pictures, coloured
// rectangles and labels to a draw list; the view draws it over the scene and
// its UI, and headless tests read it.
#pragma once

#include "engine/color.h"
#include "engine/ui_rect.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct GuiItem {
  enum class Kind { Texture, Label };
  Kind kind = Kind::Texture;
  ScreenRect rect;
  std::string texture;  // a picture name from content; "" for a plain colour
  std::string text;
  Color color;
  int depth = 0;  // lower depths are drawn over higher ones
  int order = 0;  // submission order, for equal depths
  float rounding = 0.0f;  // corner radius in pixels (half the size: a disc)
  float outline = 0.0f;   // 0 fills the shape; more draws only its edge, this wide
};

class GuiPass {
 public:
  // The drawing state a component sets before it draws; reset to white and
  // depth 0 before each component's gui hook.
  Color color;
  int depth = 0;
  // Plain shapes: round corners, and an edge of this width instead of a fill.
  float rounding = 0.0f;
  float outline = 0.0f;

  float screen_width() const { return width_; }
  float screen_height() const { return height_; }
  double delta() const { return delta_; }  // game time of this frame

  void draw_texture(const ScreenRect& rect, const std::string& texture) {
    // Inline: the map sends a few hundred plain strips a frame.
    draws_.push_back(
        {GuiItem::Kind::Texture, texture.empty() ? -1 : keep(texture), -1, depth, rect, color, rounding, outline});
    items_made_ = false;
  }
  void label(const ScreenRect& rect, const std::string& text);

  // The list as drawn so far this pass. Headless, nobody may ever read it,
  // so a draw only notes a few numbers; the items are made on the first
  // read after a draw.
  const std::vector<GuiItem>& items() const;
  // Back to front: highest depth first, then submission order.
  std::vector<GuiItem> sorted_items() const;

  void begin(float width, float height, double delta);
  void reset_state() {
    color = Color{};
    depth = 0;
    rounding = 0.0f;
    outline = 0.0f;
  }

 private:
  // One draw as noted: its words and picture name are indices into
  // strings_ (-1 for ""), which keeps its strings from pass to pass.
  struct Draw {
    GuiItem::Kind kind;
    int texture;
    int text;
    int depth;
    ScreenRect rect;
    Color color;
    float rounding;
    float outline;
  };
  int keep(const std::string& s);

  std::vector<Draw> draws_;
  std::vector<std::string> strings_;
  std::size_t strings_used_ = 0;
  mutable std::vector<GuiItem> items_;
  mutable bool items_made_ = true;
  float width_ = UiRect::kReferenceWidth;
  float height_ = UiRect::kReferenceHeight;
  double delta_ = 0.0;
};

}  // namespace engine
