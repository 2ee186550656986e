// What of a rectangle still shows when others are drawn over it: the UI
// draws the GUI pass's plain rectangles back to front, and a minimap's
// layers hide most of the ones below; drawing only what shows of each saves
// the pixels, the costliest part of the UI on a software renderer.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::view {

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x1, y0 <= y1
  bool empty() const { return !(x0 < x1 && y0 < y1); }
};

// Appends to `out` pieces of `r` that together are what none of `covers`
// hides, and returns true; or appends nothing and returns false when that
// would take more than `limit` pieces. `scratch` is working room. The
// covers are taken in their order: the largest first cut least.
bool uncovered(const Box& r, const std::vector<Box>& covers, std::vector<Box>& out, std::vector<Box>& scratch,
               std::size_t limit);

}  // namespace engine::view
