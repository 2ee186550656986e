// Still geometry, merged: the shapes below every StaticGeometry object are
// baked once into meshes per square of the ground, each in three details,
// and each frame only the squares the camera can see are picked, the
// nearest first, the far ones in their simple version, none past the draw
// distance. A few baked shapes are checked against their components every
// frame, so that one which changes, goes or is hidden is noticed within a
// moment and its squares baked again. Plain CPU work: the renderer uploads
// and draws what this picks.
#pragma once

#include "engine/color.h"
#include "engine/handle.h"
#include "engine/view/frustum.h"
#include "engine/view/meshes.h"
#include "engine/view/occlusion.h"
#include "engine/visual.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Object;
}

namespace engine::view {

// A baked vertex: world position, world normal, colour lit by nothing yet.
struct StaticVertex {
  glm::vec3 position;
  std::int8_t normal[4];   // x, y, z in [-127, 127], then 0
  std::uint8_t color[4];   // r, g, b, a
};

// How far each detail reaches from the eye, in metres, for the squares of
// still geometry (whose round shapes are trees of much the same size).
struct DetailRanges {
  float near_end = 50.0f;   // nearer: full detail
  float mid_end = 150.0f;   // nearer: round shapes a little coarser
  float draw_end = 1000.0f; // past it nothing is drawn; between, the far version
};

class StaticBatches {
 public:
  static constexpr float kArea = 32.0f;  // the side of a square of the ground, metres
  static constexpr float kPiece = 64.0f; // a longer box or plane is cut into pieces no longer than this
  using Cell = std::pair<int, int>;      // a square: x and z divided by kArea, rounded down

  StaticBatches();
  ~StaticBatches();
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;

  // Each frame: `begin_frame`, then `visit` for every live StaticGeometry
  // the scene walk meets (a new one is baked), then `end_frame`, which lets
  // go of those not met (hidden or destroyed).
  void begin_frame();
  void visit(const StaticGeometry& marker);
  void end_frame();

  // Checks the next `count` baked shapes against their components, and
  // bakes again the squares of those that changed.
  void check(int count);

  // One square in one detail: a slice of the merged arrays.
  struct Range {
    std::uint32_t first = 0;  // first index
    std::uint32_t count = 0;  // indices
    float distance = 0.0f;    // from the eye to the square's box
    glm::vec3 lo{0.0f}, hi{0.0f};  // the square's box
    const std::vector<glm::mat4>* occluders = nullptr;  // its big boxes
  };
  // Picks the squares to draw from `eye`, nearest first.
  void select(const Frustum& frustum, const glm::vec3& eye, const DetailRanges& ranges);
  // Then adds the big boxes of the picked squares up to `reach` metres
  // away (the nearest first, at most `most`) to `buffer`, and leaves out the
  // squares they hide.
  void hide_behind(OcclusionBuffer& buffer, float reach, int most);
  const std::vector<Range>& selected() const { return selected_; }

  // Baked see-through shapes, drawn with the others of their kind so that
  // they can be sorted back to front each frame.
  struct SeeThrough {
    ShapeKind kind;
    glm::mat4 model;
    Color color;
  };
  const std::vector<SeeThrough>& see_through() const { return see_through_; }

  // Every square in every detail, one after the other; the indices are into
  // `vertices`. `version` changes whenever they do.
  const std::vector<StaticVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::uint64_t version() const { return version_; }

  // For tests and the breakdown.
  std::size_t shapes() const;          // baked shapes of the roots held
  std::size_t squares() const { return chunks_.size(); }
  int rebakes() const { return rebakes_; }  // squares baked again since the start

 private:
  struct Looks;
  struct Entry;
  struct Root;
  struct Chunk;

  void bake(Root& root, const StaticGeometry& marker);
  void drop(Root& root);
  static Looks looks_of(Handle shape);  // as its component is now
  void place(Root& root, int entry);
  void unplace(const Root& root, int entry);
  void rebuild(Chunk& chunk);
  void merge();
  const MeshData& unit_mesh(ShapeKind kind, int detail);
  Chunk& chunk_at(Cell cell);

  std::vector<std::unique_ptr<Root>> roots_;
  std::map<Cell, std::unique_ptr<Chunk>> chunks_;
  std::vector<Chunk*> dirty_;
  std::array<std::array<MeshData, kMeshDetails>, 6> unit_meshes_{};
  std::vector<StaticVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<SeeThrough> see_through_;
  // What `select` looks at of each square with something to draw, side by
  // side in one array (the squares themselves lie all over the heap).
  struct Square {
    glm::vec3 lo, hi;
    std::array<std::uint32_t, kMeshDetails> first, count;
    const std::vector<glm::mat4>* occluders;
  };
  std::vector<Square> squares_;
  std::vector<Range> selected_;
  std::uint64_t version_ = 0;
  std::size_t check_root_ = 0, check_entry_ = 0;
  int rebakes_ = 0;
  bool see_through_stale_ = false;
};

}  // namespace engine::view
