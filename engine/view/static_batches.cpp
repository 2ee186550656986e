// Baking still shapes into per-square meshes, checking them, picking squares.
#include "engine/view/static_batches.h"

#include "engine/object.h"
#include "engine/view/shape_parts.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine::view {

namespace {

// Shapes this thin or this small are left out of the far version: a lane
// marking or a lamp post is under a pixel across there.
constexpr float kFarThinnest = 0.35f, kFarSmallest = 1.5f;
// An up-facing plane this low lies on the ground, which no eye goes below:
// only its upper side is baked.
constexpr float kGroundLevel = 0.5f;
// A triangle facing straight down below that height turns its back on
// every eye, so the driver would only shade its corners to throw it away:
// the undersides of houses, kerbs and tree trunks standing on the ground.
bool faces_the_ground(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 n = glm::cross(b - a, c - a);  // the side it is drawn from, as the driver culls
  const float len = glm::length(n);
  return len > 0.0f && n.y < -0.99f * len && std::max({a.y, b.y, c.y}) < kGroundLevel;
}

// A box hides what is behind it when its two larger sides are this long
// (a house, a tower, a wall; not a kerb or a lamp post).
constexpr float kOccluderSpan = 4.0f;

StaticBatches::Cell cell_of(float x, float z) {
  return {static_cast<int>(std::floor(x / StaticBatches::kArea)), static_cast<int>(std::floor(z / StaticBatches::kArea))};
}

std::int8_t pack(float v) { return static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The world lengths of a unit solid's axes after `model`.
glm::vec3 extents(const glm::mat4& model) {
  return {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))};
}

}  // namespace

// What of a shape is baked, read from its component.
struct StaticBatches::Looks {
  glm::mat4 world{1.0f};
  glm::vec3 center{0.0f}, size{1.0f}, rotation{0.0f};
  Color color;
  ShapeKind kind = ShapeKind::Box;
  bool live = false;
  bool operator==(const Looks& o) const {
    return live == o.live && (!live || (world == o.world && center == o.center && size == o.size &&
                                        rotation == o.rotation && color == o.color && kind == o.kind));
  }
};

struct StaticBatches::Entry {
  Handle shape;  // the Shape component
  Looks looks;
  // Worked out from the looks by place():
  float top = 0.0f;           // the highest point, for the order within a square
  bool detail = false;        // left out of the far version
  int across = 1, along = 1;  // a long box or plane is cut into quads...
  std::vector<Cell> cells;    // ...and lies in several squares
};

struct StaticBatches::Root {
  Handle marker;
  bool seen = false;
  std::vector<Entry> entries;
};

struct StaticBatches::Chunk {
  Cell cell;
  std::vector<std::pair<Root*, int>> members;
  struct Mesh {
    std::vector<StaticVertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  std::array<Mesh, kMeshDetails> details;
  glm::vec3 lo{0.0f}, hi{0.0f};  // the box round its near version
  std::vector<glm::mat4> occluders;  // its boxes big enough to hide others
  bool dirty = false;
};

StaticBatches::StaticBatches() = default;
StaticBatches::~StaticBatches() = default;

std::size_t StaticBatches::shapes() const {
  std::size_t n = 0;
  for (const auto& r : roots_) n += r->entries.size();
  return n;
}

const MeshData& StaticBatches::unit_mesh(ShapeKind kind, int detail) {
  MeshData& m = unit_meshes_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(detail)];
  if (m.indices.empty()) m = make_mesh(kind, static_cast<MeshDetail>(detail));
  return m;
}

StaticBatches::Chunk& StaticBatches::chunk_at(Cell cell) {
  auto& slot = chunks_[cell];
  if (!slot) {
    slot = std::make_unique<Chunk>();
    slot->cell = cell;
  }
  return *slot;
}

void StaticBatches::begin_frame() {
  for (auto& r : roots_) r->seen = false;
}

void StaticBatches::visit(const StaticGeometry& marker) {
  for (auto& r : roots_) {
    if (r->marker == marker.handle()) {
      r->seen = true;
      return;
    }
  }
  roots_.push_back(std::make_unique<Root>());
  roots_.back()->seen = true;
  bake(*roots_.back(), marker);
}

void StaticBatches::end_frame() {
  for (auto it = roots_.begin(); it != roots_.end();) {
    if ((*it)->seen) {
      ++it;
      continue;
    }
    drop(**it);
    it = roots_.erase(it);
    check_root_ = 0;
    check_entry_ = 0;
  }
  if (!dirty_.empty()) merge();
}

StaticBatches::Looks StaticBatches::looks_of(Handle handle) {
  Looks now;
  const auto* shape = dynamic_cast<const Shape*>(static_cast<Component*>(Slots::get(handle)));
  if (shape && shape->live()) {
    now.live = true;
    now.world = shape->object().world_matrix();
    now.center = shape->center;
    now.size = shape->size;
    now.rotation = shape->rotation;
    now.color = shape->color;
    now.kind = shape->kind();
  }
  return now;
}

void StaticBatches::bake(Root& root, const StaticGeometry& marker) {
  root.marker = marker.handle();
  // Every shape below, shown or not: one shown later is noticed by check().
  auto walk = [&](auto& self, const Object& o) -> void {
    if (o.destroyed()) return;
    for (const auto& c : o.components()) {
      if (const auto* shape = dynamic_cast<const Shape*>(c.get())) {
        Entry e;
        e.shape = shape->handle();
        e.looks = looks_of(e.shape);
        root.entries.push_back(std::move(e));
      }
    }
    for (const auto& child : o.children()) self(self, *child);
  };
  walk(walk, marker.object());
  for (int i = 0; i < static_cast<int>(root.entries.size()); ++i) place(root, i);
}

void StaticBatches::drop(Root& root) {
  for (int i = 0; i < static_cast<int>(root.entries.size()); ++i) unplace(root, i);
}

void StaticBatches::place(Root& root, int index) {
  Entry& e = root.entries[static_cast<std::size_t>(index)];
  e.cells.clear();
  see_through_stale_ = true;
  if (!e.looks.live) return;
  const ShapeParts parts = shape_parts(e.looks.kind, e.looks.center, e.looks.size, e.looks.rotation, e.looks.world);
  // The highest point and the two largest spans of the whole shape.
  e.top = -1e30f;
  glm::vec3 span(0.0f);
  glm::vec2 centre(0.0f);
  for (const ShapePart& p : parts) {
    const glm::vec3 ext = extents(p.model);
    const bool flat = p.kind == ShapeKind::Plane;
    e.top = std::max(e.top, p.model[3].y + 0.5f * (std::abs(p.model[0].y) + (flat ? 0.0f : std::abs(p.model[1].y)) +
                                                   std::abs(p.model[2].y)));
    span = glm::max(span, flat ? glm::vec3(ext.x, 0.0f, ext.z) : ext);
    centre += glm::vec2(p.model[3].x, p.model[3].z);
  }
  centre /= static_cast<float>(parts.count);
  std::array<float, 3> s{span.x, span.y, span.z};
  std::sort(s.begin(), s.end(), std::greater<>());
  e.detail = s[0] < kFarSmallest || s[1] < kFarThinnest;

  e.across = e.along = 1;
  if (e.looks.kind == ShapeKind::Box || e.looks.kind == ShapeKind::Plane) {
    const glm::vec3 ext = extents(parts.parts[0].model);
    e.across = std::max(1, static_cast<int>(std::ceil(ext.x / kPiece)));
    e.along = std::max(1, static_cast<int>(std::ceil(ext.z / kPiece)));
  }
  if (e.across * e.along == 1) {
    e.cells.push_back(cell_of(centre.x, centre.y));
  } else {
    // The squares its quads' middles fall in.
    const MeshData quads = make_divided(e.looks.kind, e.across, e.along);
    const glm::mat4& m = parts.parts[0].model;
    for (std::size_t v = 0; v + 3 < quads.vertices.size(); v += 4) {
      glm::vec3 mid(0.0f);
      for (std::size_t k = 0; k < 4; ++k) mid += glm::vec3(m * glm::vec4(quads.vertices[v + k].position, 1.0f));
      mid *= 0.25f;
      const Cell c = cell_of(mid.x, mid.z);
      if (std::find(e.cells.begin(), e.cells.end(), c) == e.cells.end()) e.cells.push_back(c);
    }
  }
  for (const Cell& c : e.cells) {
    Chunk& chunk = chunk_at(c);
    chunk.members.emplace_back(&root, index);
    if (!chunk.dirty) {
      chunk.dirty = true;
      dirty_.push_back(&chunk);
    }
  }
}

void StaticBatches::unplace(const Root& root, int index) {
  const Entry& e = root.entries[static_cast<std::size_t>(index)];
  see_through_stale_ = true;
  for (const Cell& c : e.cells) {
    auto it = chunks_.find(c);
    if (it == chunks_.end()) continue;
    Chunk& chunk = *it->second;
    std::erase_if(chunk.members, [&](const auto& m) { return m.first == &root && m.second == index; });
    if (!chunk.dirty) {
      chunk.dirty = true;
      dirty_.push_back(&chunk);
    }
  }
}

void StaticBatches::check(int count) {
  for (int n = 0; n < count && !roots_.empty(); ++n) {
    if (check_root_ >= roots_.size()) {
      check_root_ = 0;
      check_entry_ = 0;
    }
    Root& root = *roots_[check_root_];
    if (check_entry_ >= root.entries.size()) {
      check_entry_ = 0;
      ++check_root_;
      continue;
    }
    const int index = static_cast<int>(check_entry_++);
    Entry& e = root.entries[static_cast<std::size_t>(index)];
    const Looks now = looks_of(e.shape);
    if (now == e.looks) continue;
    unplace(root, index);
    e.looks = now;
    place(root, index);
  }
  if (!dirty_.empty()) merge();
}

void StaticBatches::rebuild(Chunk& chunk) {
  ++rebakes_;
  chunk.occluders.clear();
  for (const auto& [root, index] : chunk.members) {
    const Entry& e = root->entries[static_cast<std::size_t>(index)];
    if (!e.looks.live || e.looks.color.a < 1.0f || e.looks.kind != ShapeKind::Box || e.across * e.along > 1) continue;
    const glm::mat4 model = shape_parts(e.looks.kind, e.looks.center, e.looks.size, e.looks.rotation, e.looks.world).parts[0].model;
    std::array<float, 3> s{glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                           glm::length(glm::vec3(model[2]))};
    std::sort(s.begin(), s.end(), std::greater<>());
    if (s[1] >= kOccluderSpan) chunk.occluders.push_back(model);
  }
  // Taller shapes first: drawn first, they hide the ground layers under
  // them from the depth test before those are shaded.
  std::vector<std::pair<Root*, int>> order = chunk.members;
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first->entries[static_cast<std::size_t>(a.second)].top >
           b.first->entries[static_cast<std::size_t>(b.second)].top;
  });
  for (int detail = 0; detail < kMeshDetails; ++detail) {
    Chunk::Mesh& out = chunk.details[static_cast<std::size_t>(detail)];
    out.vertices.clear();
    out.indices.clear();
    for (const auto& [root, index] : order) {
      const Entry& e = root->entries[static_cast<std::size_t>(index)];
      if (!e.looks.live || e.looks.color.a < 1.0f) continue;  // see-through ones are sorted each frame
      if (detail == kMeshDetails - 1 && e.detail) continue;
      const std::uint8_t rgba[4] = {byte(e.looks.color.r), byte(e.looks.color.g), byte(e.looks.color.b), 255};
      const ShapeParts parts = shape_parts(e.looks.kind, e.looks.center, e.looks.size, e.looks.rotation, e.looks.world);
      const bool cut = e.across * e.along > 1;
      for (const ShapePart& p : parts) {
        const MeshData divided = cut ? make_divided(p.kind, e.across, e.along) : MeshData{};
        const MeshData& mesh = cut ? divided : unit_mesh(p.kind, detail);
        const glm::mat3 m3(p.model);
        const glm::vec3 s2(glm::dot(m3[0], m3[0]), glm::dot(m3[1], m3[1]), glm::dot(m3[2], m3[2]));
        // A plane is seen from both sides, unless it lies on the ground facing up.
        bool both_sides = false;
        if (p.kind == ShapeKind::Plane) {
          const glm::vec3 up = glm::normalize(m3 * (glm::vec3(0, 1, 0) / glm::max(s2, glm::vec3(1e-8f))));
          const float half = 0.5f * (std::abs(p.model[0].y) + std::abs(p.model[2].y));
          both_sides = !(up.y > 0.99f && p.model[3].y + half < kGroundLevel);
        }
        auto emit = [&](std::size_t first_vertex, std::size_t vertex_count, std::size_t first_index,
                        std::size_t index_count) {
          for (int side = 0; side < (both_sides ? 2 : 1); ++side) {
            const auto base = static_cast<std::uint32_t>(out.vertices.size());
            for (std::size_t v = first_vertex; v < first_vertex + vertex_count; ++v) {
              const MeshVertex& mv = mesh.vertices[v];
              glm::vec3 n = glm::normalize(m3 * (mv.normal / glm::max(s2, glm::vec3(1e-8f))));
              if (side == 1) n = -n;
              StaticVertex sv;
              sv.position = glm::vec3(p.model * glm::vec4(mv.position, 1.0f));
              sv.normal[0] = pack(n.x);
              sv.normal[1] = pack(n.y);
              sv.normal[2] = pack(n.z);
              sv.normal[3] = 0;
              std::copy(rgba, rgba + 4, sv.color);
              out.vertices.push_back(sv);
            }
            for (std::size_t i = first_index; i + 2 < first_index + index_count; i += 3) {
              const std::uint32_t a = mesh.indices[i] - static_cast<std::uint32_t>(first_vertex) + base;
              const std::uint32_t b = mesh.indices[i + 1] - static_cast<std::uint32_t>(first_vertex) + base;
              const std::uint32_t c = mesh.indices[i + 2] - static_cast<std::uint32_t>(first_vertex) + base;
              if (side == 0 && !both_sides && faces_the_ground(out.vertices[a].position, out.vertices[b].position,
                                                               out.vertices[c].position))
                continue;
              if (side == 0) out.indices.insert(out.indices.end(), {a, b, c});
              else out.indices.insert(out.indices.end(), {a, c, b});
            }
          }
        };
        if (!cut) {
          emit(0, mesh.vertices.size(), 0, mesh.indices.size());
            continue;
        }
        // Only the quads whose middles lie in this square.
        for (std::size_t q = 0; q * 4 + 3 < mesh.vertices.size(); ++q) {
          glm::vec3 mid(0.0f);
          for (std::size_t k = 0; k < 4; ++k) mid += glm::vec3(p.model * glm::vec4(mesh.vertices[q * 4 + k].position, 1.0f));
          mid *= 0.25f;
          if (cell_of(mid.x, mid.z) == chunk.cell) emit(q * 4, 4, q * 6, 6);
        }
      }
    }
  }
  const auto& near = chunk.details[0].vertices;
  chunk.lo = glm::vec3(1e30f);
  chunk.hi = glm::vec3(-1e30f);
  for (const StaticVertex& v : near) {
    chunk.lo = glm::min(chunk.lo, v.position);
    chunk.hi = glm::max(chunk.hi, v.position);
  }
}

void StaticBatches::merge() {
  for (Chunk* c : dirty_) {
    rebuild(*c);
    c->dirty = false;
  }
  dirty_.clear();
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second->members.empty()) it = chunks_.erase(it);
    else ++it;
  }
  vertices_.clear();
  indices_.clear();
  squares_.clear();
  for (auto& [cell, chunk] : chunks_) {
    Square sq{chunk->lo, chunk->hi, {}, {}, &chunk->occluders};
    for (std::size_t d = 0; d < kMeshDetails; ++d) {
      const Chunk::Mesh& m = chunk->details[d];
      const auto base = static_cast<std::uint32_t>(vertices_.size());
      sq.first[d] = static_cast<std::uint32_t>(indices_.size());
      sq.count[d] = static_cast<std::uint32_t>(m.indices.size());
      vertices_.insert(vertices_.end(), m.vertices.begin(), m.vertices.end());
      for (std::uint32_t i : m.indices) indices_.push_back(base + i);
    }
    if (sq.count[0] > 0) squares_.push_back(sq);
  }
  ++version_;
  if (see_through_stale_) {
    see_through_stale_ = false;
    see_through_.clear();
    for (const auto& root : roots_) {
      for (const Entry& e : root->entries) {
        if (!e.looks.live || e.looks.color.a <= 0.0f || e.looks.color.a >= 1.0f) continue;
        for (const ShapePart& p : shape_parts(e.looks.kind, e.looks.center, e.looks.size, e.looks.rotation, e.looks.world))
          see_through_.push_back({p.kind, p.model, e.looks.color});
      }
    }
  }
}

void StaticBatches::select(const Frustum& frustum, const glm::vec3& eye, const DetailRanges& ranges) {
  selected_.clear();
  for (const Square& sq : squares_) {
    const float d = distance_to_box(eye, sq.lo, sq.hi);
    if (d > ranges.draw_end || !frustum.may_see(sq.lo, sq.hi)) continue;
    const std::size_t detail = d < ranges.near_end ? 0 : d < ranges.mid_end ? 1 : 2;
    if (sq.count[detail] == 0) continue;
    selected_.push_back({sq.first[detail], sq.count[detail], d, sq.lo, sq.hi, sq.occluders});
  }
  // Nearest first, so that the depth test turns away what lies behind
  // before it is shaded; squares at one distance (round the eye) in a fixed order.
  std::sort(selected_.begin(), selected_.end(), [](const Range& a, const Range& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.first < b.first);
  });
}

void StaticBatches::hide_behind(OcclusionBuffer& buffer, float reach, int most) {
  for (const Range& r : selected_) {
    if (r.distance > reach || buffer.boxes() >= most) break;
    for (const glm::mat4& box : *r.occluders) buffer.add_box(box);
  }
  std::erase_if(selected_, [&](const Range& r) { return !buffer.may_see(r.lo, r.hi); });
}

}  // namespace engine::view
