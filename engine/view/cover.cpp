// Rectangle differences.
#include "engine/view/cover.h"

#include <algorithm>

namespace engine::view {

bool uncovered(const Box& r, const std::vector<Box>& covers, std::vector<Box>& out, std::vector<Box>& scratch,
               std::size_t limit) {
  const std::size_t start = out.size();
  if (r.empty()) return true;
  for (const Box& c : covers)
    if (c.x0 <= r.x0 && c.y0 <= r.y0 && c.x1 >= r.x1 && c.y1 >= r.y1) return true;  // hidden whole
  out.push_back(r);
  for (const Box& c : covers) {
    if (c.empty()) continue;
    scratch.clear();
    for (std::size_t i = start; i < out.size(); ++i) {
      const Box& p = out[i];
      if (c.x1 <= p.x0 || c.x0 >= p.x1 || c.y1 <= p.y0 || c.y0 >= p.y1) {
        scratch.push_back(p);  // untouched
        continue;
      }
      // What is left of p round c: a band above, one below, and the two
      // sides between them.
      const float top = std::max(p.y0, c.y0), bottom = std::min(p.y1, c.y1);
      if (p.y0 < c.y0) scratch.push_back({p.x0, p.y0, p.x1, c.y0});
      if (c.y1 < p.y1) scratch.push_back({p.x0, c.y1, p.x1, p.y1});
      if (p.x0 < c.x0) scratch.push_back({p.x0, top, c.x0, bottom});
      if (c.x1 < p.x1) scratch.push_back({c.x1, top, p.x1, bottom});
    }
    if (scratch.size() > limit) {
      out.resize(start);
      return false;
    }
    out.resize(start);
    out.insert(out.end(), scratch.begin(), scratch.end());
    if (out.size() == start) return true;  // all hidden
  }
  return true;
}

}  // namespace engine::view
