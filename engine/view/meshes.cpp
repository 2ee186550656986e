// Unit solids: box, sphere, cylinder, plane and wedge.
#include "engine/view/meshes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine::view {

namespace {

class Builder {
 public:
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n) {
    mesh_.vertices.push_back({p, n});
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
  }
  // A triangle of existing vertices, turned so that it faces along `outward`.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
    const auto& v = mesh_.vertices;
    const glm::vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  // A flat face of three or four corners (in order round the face).
  void face(std::initializer_list<glm::vec3> corners, glm::vec3 normal) {
    std::vector<std::uint32_t> ids;
    for (const glm::vec3& p : corners) ids.push_back(vertex(p, normal));
    for (std::size_t i = 1; i + 1 < ids.size(); ++i) triangle(ids[0], ids[i], ids[i + 1], normal);
  }
  MeshData take() { return std::move(mesh_); }

 private:
  MeshData mesh_;
};

MeshData box() {
  Builder b;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      glm::vec3 c[4];
      const float us[4] = {-h, h, h, -h}, vs[4] = {-h, -h, h, h};
      for (int i = 0; i < 4; ++i) {
        c[i][axis] = sign * h;
        c[i][u] = us[i];
        c[i][v] = vs[i];
      }
      b.face({c[0], c[1], c[2], c[3]}, n);
    }
  }
  return b.take();
}

MeshData sphere() {
  Builder b;
  constexpr int kSegments = 18, kRings = 12;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = glm::pi<float>() * static_cast<float>(r) / kRings;  // from the top
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      b.vertex(n * 0.5f, n);
    }
  }
  MeshData mesh = b.take();
  Builder out;
  for (const MeshVertex& v : mesh.vertices) out.vertex(v.position, v.normal);
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const auto i0 = static_cast<std::uint32_t>(r * (kSegments + 1) + s), i1 = i0 + 1;
      const auto j0 = static_cast<std::uint32_t>((r + 1) * (kSegments + 1) + s), j1 = j0 + 1;
      const glm::vec3 mid = glm::normalize(mesh.vertices[i0].normal + mesh.vertices[j1].normal);
      if (r != 0) out.triangle(i0, j0, i1, mid);
      if (r != kRings - 1) out.triangle(i1, j0, j1, mid);
    }
  }
  return out.take();
}

MeshData cylinder() {
  Builder b;
  constexpr int kSegments = 20;
  std::vector<std::uint32_t> bottom, top;
  for (int s = 0; s <= kSegments; ++s) {
    const float theta = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
    const glm::vec3 n(std::cos(theta), 0.0f, std::sin(theta));
    bottom.push_back(b.vertex(n * 0.5f + glm::vec3(0, -0.5f, 0), n));
    top.push_back(b.vertex(n * 0.5f + glm::vec3(0, 0.5f, 0), n));
  }
  for (int s = 0; s < kSegments; ++s) {
    const glm::vec3 out = glm::vec3(std::cos(glm::two_pi<float>() * (s + 0.5f) / kSegments), 0.0f,
                                    std::sin(glm::two_pi<float>() * (s + 0.5f) / kSegments));
    b.triangle(bottom[s], top[s], bottom[s + 1], out);
    b.triangle(bottom[s + 1], top[s], top[s + 1], out);
  }
  for (float sign : {-1.0f, 1.0f}) {
    const glm::vec3 n(0, sign, 0);
    const std::uint32_t centre = b.vertex({0, sign * 0.5f, 0}, n);
    std::vector<std::uint32_t> rim;
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      rim.push_back(b.vertex({0.5f * std::cos(theta), sign * 0.5f, 0.5f * std::sin(theta)}, n));
    }
    for (int s = 0; s < kSegments; ++s) b.triangle(centre, rim[s], rim[s + 1], n);
  }
  return b.take();
}

MeshData plane() {
  Builder b;
  b.face({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}, {0, 1, 0});
  return b.take();
}

MeshData wedge() {
  Builder b;
  const float h = 0.5f;
  // Floor, back wall, the slope from the top of the back to the front edge, two sides.
  b.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
  b.face({{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}, {0, 0, -1});
  b.face({{-h, h, -h}, {h, h, -h}, {h, -h, h}, {-h, -h, h}}, glm::normalize(glm::vec3(0, 1, 1)));
  b.face({{-h, -h, -h}, {-h, h, -h}, {-h, -h, h}}, {-1, 0, 0});
  b.face({{h, -h, -h}, {h, h, -h}, {h, -h, h}}, {1, 0, 0});
  return b.take();
}

}  // namespace

MeshData make_mesh(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box: return box();
    case ShapeKind::Sphere: return sphere();
    case ShapeKind::Cylinder: return cylinder();
    case ShapeKind::Plane: return plane();
    case ShapeKind::Wedge: return wedge();
    case ShapeKind::Capsule: return {};
  }
  return box();
}

}  // namespace engine::view
