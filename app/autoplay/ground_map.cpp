// The ground grid: still boxes marked where they stand in the body's height,
// a distance from each cell to the nearest mark, and A* over the cells far
// enough from every mark.
#include "app/autoplay/ground_map.h"

#include "engine/object.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

namespace autoplay {

namespace {

// The body's height band: what stands in it blocks the way; lower is a step
// (a kerb, a pavement), higher is overhead (a canopy, a sign).
constexpr float kKnee = 0.35f;
constexpr float kHead = 1.7f;
constexpr int kMostCells = 1600 * 1600;  // a map of 800 m across at most

// The heights at which the vertical line through (x, z) is inside the box,
// or false when it misses it.
bool column(const glm::vec3& c, const glm::vec3 (&u)[3], float x, float z, float& ymin, float& ymax) {
  // A point is inside when its offset from c, dotted with each half-axis a, stays within plus or
  // minus dot(a, a). With x and z fixed, each axis leaves a range of y, and the ranges are
  // intersected. An upright box 1 m high centred at y 0.5 has a.y 0.5, reach 0.25 and k -0.25,
  // giving 0 to 1.
  ymin = -std::numeric_limits<float>::max();
  ymax = std::numeric_limits<float>::max();
  for (const glm::vec3& a : u) {
    const float reach = glm::dot(a, a);
    const float k = (x - c.x) * a.x - c.y * a.y + (z - c.z) * a.z;
    // A level axis says nothing about y, and dividing by its a.y would blow up, so it only decides
    // whether the line misses the box.
    if (std::abs(a.y) < 1e-6f) {
      if (std::abs(k) > reach) return false;
      continue;
    }
    float y0 = (-reach - k) / a.y, y1 = (reach - k) / a.y;
    if (y0 > y1) std::swap(y0, y1);
    ymin = std::max(ymin, y0);
    ymax = std::min(ymax, y1);
    if (ymin > ymax) return false;
  }
  return true;
}

bool still(const engine::Collider& c) {
  const engine::Rigidbody* body = c.body();
  return !body || body->isKinematic;
}

}  // namespace

glm::ivec2 GroundMap::cell_of(glm::vec2 p) const {
  // Floor, not a plain cast: a point 0.2 m before lo_ gives -0.4, which a cast would turn into
  // cell 0, and contains would accept it.
  return {static_cast<int>(std::floor((p.x - lo_.x) / kCell)), static_cast<int>(std::floor((p.y - lo_.y) / kCell))};
}

glm::vec2 GroundMap::centre_of(glm::ivec2 c) const {
  return lo_ + (glm::vec2(c) + 0.5f) * kCell;
}

bool GroundMap::contains(glm::vec2 p) const {
  const glm::ivec2 c = cell_of(p);
  return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < depth_;
}

bool GroundMap::blocked(glm::vec2 p) const {
  // Outside the grid nothing is known, so false here does not mean clear ground; contains tells
  // the two apart.
  if (!contains(p)) return false;
  const glm::ivec2 c = cell_of(p);
  return solid_[static_cast<std::size_t>(index(c.x, c.y))] != 0;
}

void GroundMap::build(const engine::Scene& scene, glm::vec2 lo, glm::vec2 hi) {
  lo_ = lo;
  width_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / kCell)));
  depth_ = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / kCell)));
  while (width_ * depth_ > kMostCells) {  // keep to the middle of a window too wide
    width_ = std::max(1, width_ * 9 / 10);
    depth_ = std::max(1, depth_ * 9 / 10);
  }
  solid_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_), 0);
  scene.for_each([&](engine::Object& o) {
    if (o.destroyed() || !o.active()) return;
    for (const auto& component : o.components()) {
      const auto* box = dynamic_cast<const engine::BoxCollider*>(component.get());
      if (!box || !box->enabled() || box->isTrigger || !box->in_world() || !still(*box)) continue;
      const glm::mat4 m = o.world_matrix();
      const glm::vec3 c = glm::vec3(m * glm::vec4(box->center, 1.0f));
      // Half-edges in world space, with the object's turn and scale already in the matrix columns;
      // column relies on them being half lengths.
      const glm::vec3 u[3] = {glm::vec3(m[0]) * (box->size.x * 0.5f), glm::vec3(m[1]) * (box->size.y * 0.5f),
                              glm::vec3(m[2]) * (box->size.z * 0.5f)};
      const glm::vec3 extent = glm::abs(u[0]) + glm::abs(u[1]) + glm::abs(u[2]);
      // Heights are world y, so the ground is taken to lie near 0. The test per cell below is
      // still needed for a tilted box, which may be in the band over only some of its cells.
      if (c.y + extent.y < kKnee || c.y - extent.y > kHead) continue;
      const glm::ivec2 a = cell_of({c.x - extent.x, c.z - extent.z});
      const glm::ivec2 b = cell_of({c.x + extent.x, c.z + extent.z});
      for (int z = std::max(a.y, 0); z <= std::min(b.y, depth_ - 1); ++z)
        for (int x = std::max(a.x, 0); x <= std::min(b.x, width_ - 1); ++x) {
          std::uint8_t& cell = solid_[static_cast<std::size_t>(index(x, z))];
          if (cell) continue;
          const glm::vec2 p = centre_of({x, z});
          float y0, y1;
          if (column(c, u, p.x, p.y, y0, y1) && y1 > kKnee && y0 < kHead) cell = 1;
        }
    }
  });
}

bool GroundMap::line_clear(glm::ivec2 a, glm::ivec2 b, const std::vector<std::uint8_t>& free) const {
  // Every cell the segment between the two centres passes through.
  const glm::vec2 pa = glm::vec2(a) + 0.5f, pb = glm::vec2(b) + 0.5f;
  const float length = glm::distance(pa, pb);
  // Three samples or more to a cell's length: (0, 0) to (4, 3) is 5 cells, so 15 steps. At least
  // one, or a equal to b would divide zero by zero below.
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 3.0f)));
  for (int i = 0; i <= steps; ++i) {
    const glm::vec2 p = pa + (pb - pa) * (static_cast<float>(i) / static_cast<float>(steps));
    const int x = static_cast<int>(std::floor(p.x)), z = static_cast<int>(std::floor(p.y));
    if (x < 0 || z < 0 || x >= width_ || z >= depth_ || !free[static_cast<std::size_t>(index(x, z))]) return false;
  }
  return true;
}

// An empty result stands for each failure: an end outside the grid, no free cell near an end, or
// no path between them. Way::follow then falls back to the streets or a straight line.
std::vector<glm::vec2> GroundMap::way(glm::vec2 from, glm::vec2 to, float clearance) const {
  if (!contains(from) || !contains(to)) return {};
  const std::size_t n = solid_.size();
  // Distance from each cell to the nearest mark, in cells (3-4 chamfer).
  constexpr int kFar = 1 << 20;
  std::vector<int> d(n, kFar);
  for (std::size_t i = 0; i < n; ++i)
    if (solid_[i]) d[i] = 0;
  auto relax = [&](int x, int z, int dx, int dz, int cost) {
    const int nx = x + dx, nz = z + dz;
    if (nx < 0 || nz < 0 || nx >= width_ || nz >= depth_) return;
    int& here = d[static_cast<std::size_t>(index(x, z))];
    here = std::min(here, d[static_cast<std::size_t>(index(nx, nz))] + cost);
  };
  // This sweep reads the left and the row before, the next one the right and the row after, so the
  // two orders must stay opposite for distances to spread across the whole grid. A side step costs
  // 3 and a diagonal 4: a cell two across and one down from a mark gets 7, against a true 6.7.
  for (int z = 0; z < depth_; ++z)
    for (int x = 0; x < width_; ++x) relax(x, z, -1, 0, 3), relax(x, z, 0, -1, 3), relax(x, z, -1, -1, 4), relax(x, z, 1, -1, 4);
  for (int z = depth_ - 1; z >= 0; --z)
    for (int x = width_ - 1; x >= 0; --x) relax(x, z, 1, 0, 3), relax(x, z, 0, 1, 3), relax(x, z, 1, 1, 4), relax(x, z, -1, 1, 4);
  // Clearance in the same thirds of a cell: 0.45 m gives 2.7, rounded up to 3, and the strict test
  // below then bars the side neighbours of a lone mark (3) but not the diagonal ones (4). With
  // clearance 0 the marks themselves are still barred.
  const int margin = static_cast<int>(std::ceil(clearance / kCell * 3.0f));
  std::vector<std::uint8_t> free(n);
  for (std::size_t i = 0; i < n; ++i) free[i] = d[i] > margin;

  // A start or a goal inside the margin: the nearest free cell instead.
  auto nearest_free = [&](glm::ivec2 c) -> std::optional<glm::ivec2> {
    if (free[static_cast<std::size_t>(index(c.x, c.y))]) return c;
    const int reach = static_cast<int>(8.0f / kCell);
    // Square rings out to 16 cells. The first free cell in scan order wins, so a ring's corner may
    // be taken before a closer cell on its side.
    for (int r = 1; r <= reach; ++r)
      for (int dz = -r; dz <= r; ++dz)
        for (int dx = -r; dx <= r; ++dx) {
          if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
          const glm::ivec2 q = c + glm::ivec2(dx, dz);
          if (q.x >= 0 && q.y >= 0 && q.x < width_ && q.y < depth_ && free[static_cast<std::size_t>(index(q.x, q.y))])
            return q;
        }
    return std::nullopt;
  };
  const auto start = nearest_free(cell_of(from));
  const auto goal = nearest_free(cell_of(to));
  if (!start || !goal) return {};

  // A* over the free cells, eight ways.
  std::vector<float> cost(n, std::numeric_limits<float>::max());
  std::vector<int> came(n, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  auto h = [&](int i) {
    const int x = i % width_, z = i / width_;
    const float dx = static_cast<float>(std::abs(x - goal->x)), dz = static_cast<float>(std::abs(z - goal->y));
    // The cost if nothing were in the way: 5 across and 2 down is 3 straight steps and 2 diagonal,
    // 5.83. It must not exceed the true cost, or the search could settle on a longer way.
    return std::max(dx, dz) + 0.4142f * std::min(dx, dz);
  };
  const int s = index(start->x, start->y), g = index(goal->x, goal->y);
  cost[static_cast<std::size_t>(s)] = 0.0f;
  open.push({h(s), s});
  bool found = false;
  while (!open.empty()) {
    const auto [f, i] = open.top();
    open.pop();
    if (i == g) {
      found = true;
      break;
    }
    const float c = cost[static_cast<std::size_t>(i)];
    // The queue cannot lower an entry, so a cell reached more cheaply is pushed again and its
    // older, dearer entry is dropped here. The slack covers float rounding in f - h(i).
    if (f - h(i) > c + 1e-3f) continue;
    const int x = i % width_, z = i / width_;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        const int nx = x + dx, nz = z + dz;
        if (nx < 0 || nz < 0 || nx >= width_ || nz >= depth_) continue;
        const int j = index(nx, nz);
        if (!free[static_cast<std::size_t>(j)]) continue;
        // No cutting a corner between two marked cells.
        if (dx && dz && (!free[static_cast<std::size_t>(index(x + dx, z))] || !free[static_cast<std::size_t>(index(x, z + dz))]))
          continue;
        const float nc = c + (dx && dz ? 1.4142f : 1.0f);
        if (nc < cost[static_cast<std::size_t>(j)]) {
          cost[static_cast<std::size_t>(j)] = nc;
          came[static_cast<std::size_t>(j)] = i;
          open.push({nc + h(j), j});
        }
      }
  }
  if (!found) return {};
  std::vector<glm::ivec2> cells;
  // The start keeps -1 in came, since its cost of 0 cannot be beaten, and that ends the walk back.
  for (int i = g; i >= 0; i = came[static_cast<std::size_t>(i)]) cells.push_back({i % width_, i / width_});
  std::reverse(cells.begin(), cells.end());

  // Straightened: from each corner, on to the farthest cell still in sight.
  std::vector<glm::vec2> out = {from};
  std::size_t anchor = 0;
  while (anchor + 1 < cells.size()) {
    // The next cell is a free neighbour and needs no test, so each round moves on by at least one.
    // The look ahead stops at the first cell out of sight.
    std::size_t next = anchor + 1;
    while (next + 1 < cells.size() && line_clear(cells[anchor], cells[next + 1], free)) ++next;
    // The last cell is left out because the exact goal ends the way, just as the exact start
    // replaces the first cell.
    if (next + 1 < cells.size()) out.push_back(centre_of(cells[next]));
    anchor = next;
  }
  out.push_back(to);
  return out;
}

}  // namespace autoplay
