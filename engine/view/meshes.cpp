// Unit solids: box, sphere, cylinder, plane and wedge, and boxes and planes cut into quads.
#include "engine/view/meshes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::view {

namespace {

// Makes the vertex and index lists of solids one unit across, centred on the origin. Each shape
// function fills a Builder and takes the finished mesh out of it; make_mesh() and make_divided()
// choose the function. The Builder settles the winding of each triangle from an outward direction,
// so the shapes may list corners in either sense round a face. Vertices are shared only where the
// surface is smooth; flat faces get their own, so that edges stay sharp.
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
    // The cross product points to the side from which the corners run anticlockwise. If that is
    // the inner side, swapping two corners turns the triangle over.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  // A flat face of three or four corners (in order round the face).
  void face(std::initializer_list<glm::vec3> corners, glm::vec3 normal) {
    std::vector<std::uint32_t> ids;
    for (const glm::vec3& p : corners) ids.push_back(vertex(p, normal));
    // A fan from the first corner: four corners give triangles 0 1 2 and 0 2 3. This fits convex
    // faces only.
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
      // The other two axes follow in a cycle: for axis 1 (y) they are 2 (z) and 0 (x).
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

MeshData sphere(int kSegments, int kRings) {
  Builder b;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = glm::pi<float>() * static_cast<float>(r) / kRings;  // from the top
    // The last column repeats the first one's place, so a row has kSegments + 1 vertices.
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      b.vertex(n * 0.5f, n);
    }
  }
  MeshData mesh = b.take();
  Builder out;
  // Copied in the same order, so an index worked out from the grid fits both meshes.
  for (const MeshVertex& v : mesh.vertices) out.vertex(v.position, v.normal);
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // With 8 segments a row is 9 long: ring 1, segment 2 gives i0 = 11 and, one ring down, j0 =
      // 20.
      const auto i0 = static_cast<std::uint32_t>(r * (kSegments + 1) + s), i1 = i0 + 1;
      const auto j0 = static_cast<std::uint32_t>((r + 1) * (kSegments + 1) + s), j1 = j0 + 1;
      const glm::vec3 mid = glm::normalize(mesh.vertices[i0].normal + mesh.vertices[j1].normal);
      // At either pole a whole row falls on one point, so one triangle of each pair would have no
      // area and is left out. 18 segments and 12 rings give 396 triangles.
      if (r != 0) out.triangle(i0, j0, i1, mid);
      if (r != kRings - 1) out.triangle(i1, j0, j1, mid);
    }
  }
  return out.take();
}

MeshData cylinder(int kSegments) {
  Builder b;
  std::vector<std::uint32_t> bottom, top;
  for (int s = 0; s <= kSegments; ++s) {
    const float theta = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
    const glm::vec3 n(std::cos(theta), 0.0f, std::sin(theta));
    bottom.push_back(b.vertex(n * 0.5f + glm::vec3(0, -0.5f, 0), n));
    top.push_back(b.vertex(n * 0.5f + glm::vec3(0, 0.5f, 0), n));
  }
  for (int s = 0; s < kSegments; ++s) {
    // The direction at the middle of the segment, half a step past its first edge.
    const glm::vec3 out = glm::vec3(std::cos(glm::two_pi<float>() * (s + 0.5f) / kSegments), 0.0f,
                                    std::sin(glm::two_pi<float>() * (s + 0.5f) / kSegments));
    b.triangle(bottom[s], top[s], bottom[s + 1], out);
    b.triangle(bottom[s + 1], top[s], top[s + 1], out);
  }
  for (float sign : {-1.0f, 1.0f}) {
    const glm::vec3 n(0, sign, 0);
    // The caps have vertices of their own, because their normals point along the axis and the
    // side's point away from it.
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

// One face, turned upwards; there is none for the underside.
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
  // The slope lies where y + z = 0, which gives this normal.
  b.face({{-h, h, -h}, {h, h, -h}, {h, -h, h}, {-h, -h, h}}, glm::normalize(glm::vec3(0, 1, 1)));
  b.face({{-h, -h, -h}, {-h, h, -h}, {-h, -h, h}}, {-1, 0, 0});
  b.face({{h, -h, -h}, {h, h, -h}, {h, -h, h}}, {1, 0, 0});
  return b.take();
}

// Cuts the box along x and z but not in height, so the side walls are one quad tall. 4 across and
// 2 along give 16 quads for top and bottom and 12 for the walls, 28 in all.
MeshData divided_box(int across, int along) {
  Builder b;
  const float h = 0.5f;
  const float dx = 1.0f / static_cast<float>(across), dz = 1.0f / static_cast<float>(along);
  for (int i = 0; i < across; ++i) {
    for (int j = 0; j < along; ++j) {
      const float x0 = -h + dx * i, x1 = x0 + dx, z0 = -h + dz * j, z1 = z0 + dz;
      b.face({{x0, h, z0}, {x1, h, z0}, {x1, h, z1}, {x0, h, z1}}, {0, 1, 0});
      b.face({{x0, -h, z0}, {x1, -h, z0}, {x1, -h, z1}, {x0, -h, z1}}, {0, -1, 0});
    }
  }
  for (int i = 0; i < across; ++i) {
    const float x0 = -h + dx * i, x1 = x0 + dx;
    b.face({{x0, -h, -h}, {x1, -h, -h}, {x1, h, -h}, {x0, h, -h}}, {0, 0, -1});
    b.face({{x0, -h, h}, {x1, -h, h}, {x1, h, h}, {x0, h, h}}, {0, 0, 1});
  }
  for (int j = 0; j < along; ++j) {
    const float z0 = -h + dz * j, z1 = z0 + dz;
    b.face({{-h, -h, z0}, {-h, -h, z1}, {-h, h, z1}, {-h, h, z0}}, {-1, 0, 0});
    b.face({{h, -h, z0}, {h, -h, z1}, {h, h, z1}, {h, h, z0}}, {1, 0, 0});
  }
  return b.take();
}

MeshData divided_plane(int across, int along) {
  Builder b;
  const float dx = 1.0f / static_cast<float>(across), dz = 1.0f / static_cast<float>(along);
  for (int i = 0; i < across; ++i) {
    for (int j = 0; j < along; ++j) {
      const float x0 = -0.5f + dx * i, x1 = x0 + dx, z0 = -0.5f + dz * j, z1 = z0 + dz;
      b.face({{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}, {0, 1, 0});
    }
  }
  return b.take();
}

}  // namespace

MeshData make_divided(ShapeKind kind, int across, int along) {
  // At least one piece each way, which also keeps the piece size from dividing by zero.
  across = std::max(across, 1);
  along = std::max(along, 1);
  // Every kind other than a plane comes out as a box, round ones too.
  return kind == ShapeKind::Plane ? divided_plane(across, along) : divided_box(across, along);
}

MeshData make_mesh(ShapeKind kind, MeshDetail detail) {
  // A round outline cut into n sides strays from the circle by 1 - cos(pi / n)
  // of its radius: 1.5% up close, 3.4% in the middle distance and 7.6% far
  // off, where a tree's crown is a few pixels across (see DetailRanges).
  const int d = static_cast<int>(detail);
  switch (kind) {
    case ShapeKind::Box: return box();
    // The tables are indexed by the detail's number without a check, so they need one entry for
    // each level, finest first.
    case ShapeKind::Sphere: return sphere(std::array{18, 12, 8}[d], std::array{12, 8, 5}[d]);
    case ShapeKind::Cylinder: return cylinder(std::array{20, 12, 8}[d]);
    case ShapeKind::Plane: return plane();
    case ShapeKind::Wedge: return wedge();
    // A capsule gets an empty mesh: no vertices and no indices.
    case ShapeKind::Capsule: return {};
  }
  return box();
}

}  // namespace engine::view
