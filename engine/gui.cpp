// The GUI draw list.
#include "engine/gui.h"

#include <algorithm>

namespace engine {

void GuiPass::begin(float width, float height, double delta) {
  items_.clear();
  width_ = width;
  height_ = height;
  delta_ = delta;
  reset_state();
}

void GuiPass::push(GuiItem::Kind kind, const ScreenRect& rect, const std::string& texture, const std::string& text) {
  // Made in place: the joystick alone sends a few hundred strips a frame.
  GuiItem& item = items_.emplace_back();
  item.kind = kind;
  item.rect = rect;
  item.texture = texture;
  item.text = text;
  item.color = color;
  item.depth = depth;
  item.order = static_cast<int>(items_.size()) - 1;
}

void GuiPass::draw_texture(const ScreenRect& rect, const std::string& texture) {
  push(GuiItem::Kind::Texture, rect, texture, {});
}

void GuiPass::label(const ScreenRect& rect, const std::string& text) { push(GuiItem::Kind::Label, rect, {}, text); }

std::vector<GuiItem> GuiPass::sorted_items() const {
  std::vector<GuiItem> out = items_;
  std::stable_sort(out.begin(), out.end(), [](const GuiItem& a, const GuiItem& b) { return a.depth > b.depth; });
  return out;
}

}  // namespace engine
