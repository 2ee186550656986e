// The coarse depth picture: boxes in, boxes tested.
#include "engine/view/occlusion.h"

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace engine::view {

namespace {

constexpr float kNoDepth = 2.0f;  // beyond the far plane (normalised depth runs -1 to 1)
constexpr float kNearW = 1e-3f;   // a corner this close to the eye's plane, or behind it, cannot be placed
// The sign of a face's area on the picture when it is turned to the eye:
// the cube's triangles below wind inwards, and the camera's mirror (see
// Camera::view_matrix) turns them once more.
constexpr float kFront = -1.0f;

// The unit cube's corners and its twelve triangles.
constexpr float kCorner[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                 {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
constexpr int kTriangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                   {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};

}  // namespace

void OcclusionBuffer::begin(const glm::mat4& view_proj) {
  view_proj_ = view_proj;
  std::fill(depth_.begin(), depth_.end(), kNoDepth);
  boxes_ = 0;
  empty_ = true;
}

void OcclusionBuffer::add_box(const glm::mat4& model) {
  const glm::mat4 m = view_proj_ * model;
  glm::vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 c = m * glm::vec4(kCorner[i][0], kCorner[i][1], kCorner[i][2], 1.0f);
    if (c.w < kNearW || c.z < -c.w) return;
    // Normalised x and y to coarse pixels; depth as it is.
    p[i] = {(c.x / c.w + 1.0f) * 0.5f * kWidth, (c.y / c.w + 1.0f) * 0.5f * kHeight, c.z / c.w};
  }
  for (const auto& t : kTriangles) add_triangle(p[t[0]], p[t[1]], p[t[2]]);
  ++boxes_;
}

void OcclusionBuffer::add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  // Only the faces turned to the eye: those behind them lie farther back
  // and would hide nothing more.
  if (!(area * kFront > 1e-6f)) return;
  // The triangle's depth as a plane over the picture: z = zx * x + zy * y + z0.
  const float zx = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / area;
  const float zy = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / area;
  const float z0 = a.z - zx * a.x - zy * a.y;
  // Each edge as e(x, y) = ex * x + ey * y + e0, positive inside; over a whole
  // coarse pixel from (x, y) to (x + 1, y + 1) it is least at the corner
  // the offsets pick.
  struct Edge {
    float ex, ey, e0;
  };
  auto edge = [&](const glm::vec3& p, const glm::vec3& q) {
    const float ex = -(q.y - p.y) * kFront, ey = (q.x - p.x) * kFront;
    return Edge{ex, ey, -(ex * p.x + ey * p.y) + std::min(ex, 0.0f) + std::min(ey, 0.0f)};
  };
  const Edge e[3] = {edge(a, b), edge(b, c), edge(c, a)};
  const float far_x = std::max(zx, 0.0f), far_y = std::max(zy, 0.0f);  // the farthest corner's offsets
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(kWidth, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(kHeight, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = y0; y < y1; ++y) {
    const float fy = static_cast<float>(y), fx0 = static_cast<float>(x0);
    float w0 = e[0].ex * fx0 + e[0].ey * fy + e[0].e0;
    float w1 = e[1].ex * fx0 + e[1].ey * fy + e[1].e0;
    float w2 = e[2].ex * fx0 + e[2].ey * fy + e[2].e0;
    float z = z0 + zx * fx0 + zy * fy + far_x + far_y;
    float* row = depth_.data() + static_cast<std::size_t>(y * kWidth);
    for (int x = x0; x < x1; ++x) {
      // Covered only when all of the coarse pixel is, at its farthest depth.
      if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f) {
        row[x] = std::min(row[x], z);
        empty_ = false;
      }
      w0 += e[0].ex;
      w1 += e[1].ex;
      w2 += e[2].ex;
      z += zx;
    }
  }
}

bool OcclusionBuffer::may_see(const glm::vec3& lo, const glm::vec3& hi) const {
  if (empty_) return true;
  float x_min = 1e30f, x_max = -1e30f, y_min = 1e30f, y_max = -1e30f, z_min = 1e30f;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const glm::vec4 c = view_proj_ * glm::vec4(corner, 1.0f);
    if (c.w < kNearW) return true;  // round the eye: it may be anywhere on the picture
    const float x = (c.x / c.w + 1.0f) * 0.5f * kWidth, y = (c.y / c.w + 1.0f) * 0.5f * kHeight;
    x_min = std::min(x_min, x), x_max = std::max(x_max, x);
    y_min = std::min(y_min, y), y_max = std::max(y_max, y);
    z_min = std::min(z_min, c.z / c.w);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(x_min)));
  const int x1 = std::min(kWidth, static_cast<int>(std::ceil(x_max)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y_min)));
  const int y1 = std::min(kHeight, static_cast<int>(std::ceil(y_max)));
  if (x0 >= x1 || y0 >= y1) return true;  // off the picture: for the view volume to say
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (depth_[static_cast<std::size_t>(y * kWidth + x)] >= z_min) return true;
  return false;
}

}  // namespace engine::view
