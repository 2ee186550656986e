// The 3D picture of a scene: its shapes drawn instanced (one draw call per
// kind of solid), lit by its sun, seen from its drawing camera, then passed
// through that camera's image effects. The result stays in a render target
// that the UI is drawn over, the window shows and screenshots read.
#pragma once

#include "engine/handle.h"
#include "engine/view/flat_baseline.h"
#include "engine/view/frame_profile.h"
#include "engine/view/gl.h"
#include "engine/view/meshes.h"
#include "engine/view/poses.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace engine::view {

class Renderer {
 public:
  Renderer();  // needs a current OpenGL 3.3 context
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the scene (or, with none, a plain background) into the picture.
  void draw(const Scene* scene, int width, int height);
  // The picture of the last draw; the UI is drawn into it afterwards.
  RenderTarget& picture() { return picture_; }
  // Copies the picture to the window's framebuffer of that size.
  void present(int window_width, int window_height);
  // The picture's pixels, top row first, RGB.
  std::vector<std::uint8_t> read_pixels(int& width, int& height);

  // Counts of the last draw, for benchmarks and tests.
  int draw_calls() const { return draw_calls_; }
  int instances() const { return instances_; }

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

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
  };
  static constexpr int kMeshKinds = 5;  // box, sphere, cylinder, plane, wedge

  // Gathers the shapes that may be seen from `eye` through `view_proj`.
  void collect(const Scene& scene, const glm::vec3& eye, const glm::mat4& view_proj);
  void draw_batches(const std::array<std::vector<Instance>, kMeshKinds>& batches, bool see_through);
  void post_process(const Camera& camera, bool camera_changed);

  void lap(FramePhase phase);

  std::array<Mesh, kMeshKinds> meshes_{};
  std::array<MeshData, kMeshKinds> mesh_data_{};  // the same on the CPU, for the flat baseline
  GLuint instance_buffer_ = 0;
  GLsizeiptr instance_capacity_ = 0;
  GLuint shape_program_ = 0, blur_program_ = 0, grade_program_ = 0, empty_vao_ = 0;
  GLint u_view_proj_ = -1, u_sun_dir_ = -1, u_sun_color_ = -1, u_ambient_ = -1, u_fog_color_ = -1, u_fog_end_ = -1,
        u_eye_ = -1, u_blur_amount_ = -1, u_grey_amount_ = -1;

  std::array<std::vector<Instance>, kMeshKinds> opaque_, see_through_;
  RenderTarget scene_;         // the camera's picture before its effects
  RenderTarget history_[2];    // motion blur: the blended frames so far
  int history_index_ = 0;
  bool history_valid_ = false;
  Handle last_camera_;
  RenderTarget picture_;
  Poses poses_;  // characters' limbs, swung by their animation state
  int draw_calls_ = 0;
  int instances_ = 0;
  PhaseClock* clock_ = nullptr;
  bool exact_ = false;
  glm::mat4 last_view_proj_{1.0f};
  glm::vec3 last_eye_{0.0f};
  std::unique_ptr<FlatBaseline> baseline_;
  std::vector<glm::vec3> baseline_triangles_;
};

}  // namespace engine::view
