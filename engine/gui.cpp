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

void GuiPass::draw_texture(const ScreenRect& rect, const std::string& texture) {
  GuiItem item;
  item.kind = GuiItem::Kind::Texture;
  item.rect = rect;
  item.texture = texture;
  item.color = color;
  item.depth = depth;
  item.order = static_cast<int>(items_.size());
  items_.push_back(std::move(item));
}

void GuiPass::label(const ScreenRect& rect, const std::string& text) {
  GuiItem item;
  item.kind = GuiItem::Kind::Label;
  item.rect = rect;
  item.text = text;
  item.color = color;
  item.depth = depth;
  item.order = static_cast<int>(items_.size());
  items_.push_back(std::move(item));
}

std::vector<GuiItem> GuiPass::sorted_items() const {
  std::vector<GuiItem> out = items_;
  std::stable_sort(out.begin(), out.end(), [](const GuiItem& a, const GuiItem& b) { return a.depth > b.depth; });
  return out;
}

}  // namespace engine
