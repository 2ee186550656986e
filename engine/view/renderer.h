// The 3D picture of a scene, seen from its drawing camera, lit by its sun,
// then passed through that camera's image effects. Moving shapes are drawn
// instanced (one draw call per kind of solid and detail), still geometry
// (StaticGeometry) from merged meshes per area of the ground; both nearest
// first, in coarser versions far off, nothing past the camera's fog. The
// picture goes straight into the target when it can (full size, no
// effects); otherwise it is drawn at a share of the target's size into a
// picture of its own and brought to full size by the last pass.
#pragma once

#include "engine/color.h"
#include "engine/handle.h"
#include "engine/view/flat_baseline.h"
#include "engine/view/frame_profile.h"
#include "engine/view/frustum.h"
#include "engine/view/gl.h"
#include "engine/view/meshes.h"
#include "engine/view/occlusion.h"
#include "engine/view/poses.h"
#include "engine/view/static_batches.h"
#include "engine/visual.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Object;
class Scene;
class SunLight;
}  // namespace engine

namespace engine::view {

// Where a picture is drawn: a framebuffer (0: the window's) of that size.
struct DrawTarget {
  GLuint framebuffer = 0;
  int width = 1, height = 1;
  bool has_depth = false;  // a depth buffer of its own, so that the 3D can be drawn straight into it
  // Called once the frame is worked out, just before anything is drawn into
  // the target: the window shows its last picture then, so that the driver
  // finishes it while the next one is being worked out.
  std::function<void()> before_drawing;
};

class Renderer {
 public:
  Renderer();  // needs a current OpenGL 3.3 context
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the scene (or, with none, a plain background) into `target`, the
  // 3D at `scale` (0.6 to 1) of its size; leaves the target bound for the
  // UI. With `again`, draws the last frame once more without moving on what
  // carries over between frames (the motion blur's history, the checks of
  // still shapes), for a screenshot between frames. `tint` is a plain
  // colour laid over the whole picture as the last thing (what the UI would
  // otherwise blend over it; none while its alpha is 0). False when the
  // tint could not be laid over this picture, which is then left to the UI.
  bool draw(const Scene* scene, const DrawTarget& target, float scale, bool again = false,
            const Color& tint = {0, 0, 0, 0});
  // A framebuffer's pixels (0: the window's back buffer), top row first, RGB.
  static std::vector<std::uint8_t> read_pixels(GLuint framebuffer, int width, int height);

  // Counts of the last draw, for benchmarks and tests.
  int draw_calls() const { return draw_calls_; }
  int instances() const { return instances_; }
  const StaticBatches& still() const { return static_; }

  // Laps the drawing's phases on `clock` (null: none); with `exact`, waits
  // for the driver at the end of each, so that each phase holds its own work.
  void set_timing(PhaseClock* clock, bool exact) {
    clock_ = clock;
    exact_ = exact;
  }
  // The triangles of the last draw, drawn again with one flat shader in one
  // draw into a picture of the same size: the mean milliseconds of one such
  // draw, and how many triangles it was.
  struct Baseline {
    double ms = 0.0;
    std::size_t triangles = 0;
  };
  Baseline flat_baseline(int repeats);
  // The fragments the last draw's triangles make (see FragmentCount).
  FragmentCount count_fragments();

 private:
  void gather_triangles();
  template <typename Use>
  auto with_last_triangles(Use use);
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
  };
  struct Item {  // a unit solid met by the walk
    ShapeKind kind;
    glm::mat4 model;
    Color color;
  };
  struct Program {
    GLuint id = 0;
    GLint view_proj = -1, sun_dir = -1, sun_color = -1, ambient = -1, fog_color = -1, fog_k = -1, eye = -1, tint = -1;
  };
  struct SeeThroughItem {
    float distance;
    int order;
    int kind;
    Instance instance;
  };
  static constexpr int kMeshKinds = 5;  // box, sphere, cylinder, plane, wedge
  using Batches = std::array<std::array<std::vector<Instance>, kMeshDetails>, kMeshKinds>;

  void walk(const Object& o, const glm::mat4& parent, const LimbPose* pose);
  glm::mat4 camera_glide(const Camera& camera) const;
  void batch(const glm::vec3& eye, const Frustum& frustum, const DetailRanges& ranges, float pixels_per_radian);
  void upload_still();
  void draw_batches(const Batches& batches, bool see_through, std::size_t& offset);
  void use(const Program& p, const glm::mat4& view_proj, const glm::vec3& eye, const Camera& camera,
           const glm::vec4& tint);
  void post_process(const Camera& camera, const DrawTarget& target, int width, int height, bool fresh_history,
                    bool again, const glm::vec4& tint);
  void lap(FramePhase phase);

  std::array<std::array<Mesh, kMeshDetails>, kMeshKinds> meshes_{};
  std::array<std::array<MeshData, kMeshDetails>, kMeshKinds> mesh_data_{};  // the same on the CPU, for the flat baseline
  GLuint instance_buffer_ = 0;
  GLsizeiptr instance_capacity_ = 0;
  Program solid_, two_sided_, still_, still_near_fog_;
  GLuint blur_program_ = 0, grade_program_ = 0, empty_vao_ = 0;
  GLint u_blur_amount_ = -1, u_blur_uv_ = -1, u_grade_amount_ = -1, u_grade_uv_ = -1, u_grade_uv_max_ = -1, u_grade_tint_ = -1;

  // This frame's finds and batches; kept between frames so that their
  // memory is reused.
  std::vector<Item> items_;
  struct WalkTypes {  // the walk's kinds of component, as this frame's scene registered them
    const TypeInfo *still = nullptr, *body = nullptr, *shape = nullptr, *camera = nullptr, *sun = nullptr;
  } types_;
  const Camera* camera_ = nullptr;
  const SunLight* sun_ = nullptr;
  Batches opaque_, see_through_;
  std::vector<SeeThroughItem> far_first_;
  std::vector<Instance> uploads_;
  glm::vec3 eye_{0.0f};
  float step_share_ = 0.0f;  // this frame's share of a physics step past the last one

  StaticBatches static_;
  OcclusionBuffer occlusion_;
  GLuint still_vao_ = 0, still_vertices_ = 0, still_indices_ = 0;
  std::uint64_t still_version_ = 0;
  std::vector<GLsizei> still_counts_;
  std::vector<const void*> still_offsets_;

  RenderTarget scene_;       // the camera's picture, when it cannot go straight to the target
  RenderTarget history_[2];  // motion blur: the blended frames so far
  int history_index_ = 0;
  bool history_valid_ = false, last_history_valid_ = false;
  float last_scale_ = 1.0f;
  Handle last_camera_;
  Poses poses_;  // characters' limbs, swung by their animation state
  int draw_calls_ = 0;
  int instances_ = 0;
  PhaseClock* clock_ = nullptr;
  bool exact_ = false;
  glm::mat4 last_view_proj_{1.0f};
  int last_width_ = 1, last_height_ = 1;
  std::unique_ptr<FlatBaseline> baseline_;
  std::vector<glm::vec3> baseline_triangles_;
};

}  // namespace engine::view
