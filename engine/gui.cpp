// The GUI draw list.
#include "engine/gui.h"

#include <algorithm>

namespace engine {

void GuiPass::begin(float width, float height, double delta) {
  draws_.clear();
  strings_used_ = 0;
  items_made_ = false;
  width_ = width;
  height_ = height;
  delta_ = delta;
  reset_state();
}

int GuiPass::keep(const std::string& s) {
  if (s.empty()) return -1;
  // Assigned into a string kept from an earlier pass: no allocation once warm.
  if (strings_used_ == strings_.size()) strings_.emplace_back();
  strings_[strings_used_] = s;
  return static_cast<int>(strings_used_++);
}

void GuiPass::label(const ScreenRect& rect, const std::string& text) {
  draws_.push_back({GuiItem::Kind::Label, -1, keep(text), depth, rect, color, 0.0f, 0.0f});
  items_made_ = false;
}

const std::vector<GuiItem>& GuiPass::items() const {
  if (items_made_) return items_;
  // Resized, not cleared: the items' strings keep their room from the last read.
  items_.resize(draws_.size());
  for (std::size_t i = 0; i < draws_.size(); ++i) {
    const Draw& d = draws_[i];
    GuiItem& item = items_[i];
    item.kind = d.kind;
    item.rect = d.rect;
    if (d.texture < 0) item.texture.clear();
    else item.texture = strings_[static_cast<std::size_t>(d.texture)];
    if (d.text < 0) item.text.clear();
    else item.text = strings_[static_cast<std::size_t>(d.text)];
    item.color = d.color;
    item.depth = d.depth;
    item.order = static_cast<int>(i);
    item.rounding = d.rounding;
    item.outline = d.outline;
  }
  items_made_ = true;
  return items_;
}

std::vector<GuiItem> GuiPass::sorted_items() const {
  std::vector<GuiItem> out = items();
  std::stable_sort(out.begin(), out.end(), [](const GuiItem& a, const GuiItem& b) { return a.depth > b.depth; });
  return out;
}

}  // namespace engine
