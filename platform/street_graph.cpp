// The street graph of the city plan and its shortest ways (Dijkstra over a
// few dozen crossings, cheap enough to run again whenever the hero moves).
#include "platform/street_graph.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace platform {

namespace {

constexpr float kSamePlace = 0.5f;    // metres within which two stops are one node
constexpr float kStraightWay = 40.0f; // start and goal this close: no detour by the streets
constexpr float kGoalReach = 60.0f;   // centre lines this much farther than the nearest may still be the way in
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The centre line of a street, from its low end to its high end.
struct Line {
  glm::vec2 lo, hi;
  bool north_south;
};

Line centre_line(const CityStreet& s) {
  const glm::vec2 c = s.area.center();
  if (s.north_south) return {{c.x, s.area.z0}, {c.x, s.area.z1}, true};
  return {{s.area.x0, c.y}, {s.area.x1, c.y}, false};
}

bool within(float v, float lo, float hi) { return v >= lo - kSamePlace && v <= hi + kSamePlace; }

glm::vec2 closest_on(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

}  // namespace

int StreetGraph::add_node(glm::vec2 p) {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (glm::distance(nodes_[i], p) <= kSamePlace) return static_cast<int>(i);
  nodes_.push_back(p);
  return static_cast<int>(nodes_.size()) - 1;
}

StreetGraph::StreetGraph(const CityPlan& plan) {
  std::vector<Line> lines;
  for (const CityStreet& s : plan.streets) lines.push_back(centre_line(s));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    // The stops along this line: its two ends and every crossing centre line.
    std::vector<float> stops = {l.north_south ? l.lo.y : l.lo.x, l.north_south ? l.hi.y : l.hi.x};
    for (std::size_t j = 0; j < lines.size(); ++j) {
      const Line& o = lines[j];
      if (j == i || o.north_south == l.north_south) continue;
      if (l.north_south) {
        if (within(l.lo.x, o.lo.x, o.hi.x) && within(o.lo.y, l.lo.y, l.hi.y)) stops.push_back(o.lo.y);
      } else {
        if (within(l.lo.y, o.lo.y, o.hi.y) && within(o.lo.x, l.lo.x, l.hi.x)) stops.push_back(o.lo.x);
      }
    }
    std::sort(stops.begin(), stops.end());
    int previous = -1;
    float previous_at = 0.0f;
    for (float at : stops) {
      at = std::clamp(at, l.north_south ? l.lo.y : l.lo.x, l.north_south ? l.hi.y : l.hi.x);
      if (previous >= 0 && at - previous_at <= kSamePlace) continue;
      const int node = add_node(l.north_south ? glm::vec2(l.lo.x, at) : glm::vec2(at, l.lo.y));
      if (previous >= 0 && node != previous) edges_.push_back({previous, node, at - previous_at});
      previous = node;
      previous_at = at;
    }
  }
}

StreetGraph::Spot StreetGraph::nearest(glm::vec2 p) const {
  Spot best;
  best.off = kInfinity;
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    const glm::vec2 at = closest_on(p, nodes_[edges_[e].a], nodes_[edges_[e].b]);
    const float off = glm::distance(p, at);
    if (off < best.off) best = {static_cast<int>(e), at, off};
  }
  return best;
}

std::vector<StreetGraph::Spot> StreetGraph::spots_within(glm::vec2 p, float reach) const {
  std::vector<Spot> out;
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    const glm::vec2 at = closest_on(p, nodes_[edges_[e].a], nodes_[edges_[e].b]);
    const float off = glm::distance(p, at);
    if (off <= reach) out.push_back({static_cast<int>(e), at, off});
  }
  return out;
}

Route StreetGraph::route(glm::vec2 from, glm::vec2 to) const {
  Route r;
  auto finish = [&r] {
    std::vector<glm::vec2> kept;
    for (const glm::vec2& p : r.points)
      if (kept.empty() || glm::distance(kept.back(), p) > 0.05f) kept.push_back(p);
    r.points = std::move(kept);
    r.length = 0.0f;
    for (std::size_t i = 1; i < r.points.size(); ++i) r.length += glm::distance(r.points[i - 1], r.points[i]);
    return r;
  };
  if (edges_.empty() || glm::distance(from, to) <= kStraightWay) {
    r.points = {from, to};
    return finish();
  }

  // From the way onto the streets, the distances to every node.
  const Spot in = nearest(from);
  const Edge& in_edge = edges_[static_cast<std::size_t>(in.edge)];
  std::vector<float> dist(nodes_.size(), kInfinity);
  std::vector<int> prev(nodes_.size(), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  for (int n : {in_edge.a, in_edge.b}) {
    const float d = glm::distance(in.at, nodes_[static_cast<std::size_t>(n)]);
    if (d < dist[static_cast<std::size_t>(n)]) {
      dist[static_cast<std::size_t>(n)] = d;
      open.push({d, n});
    }
  }
  std::vector<std::vector<std::pair<int, float>>> next(nodes_.size());
  for (const Edge& e : edges_) {
    next[static_cast<std::size_t>(e.a)].push_back({e.b, e.length});
    next[static_cast<std::size_t>(e.b)].push_back({e.a, e.length});
  }
  while (!open.empty()) {
    const auto [d, n] = open.top();
    open.pop();
    if (d > dist[static_cast<std::size_t>(n)]) continue;
    for (const auto& [m, len] : next[static_cast<std::size_t>(n)]) {
      if (d + len < dist[static_cast<std::size_t>(m)]) {
        dist[static_cast<std::size_t>(m)] = d + len;
        prev[static_cast<std::size_t>(m)] = n;
        open.push({d + len, m});
      }
    }
  }

  // The way off the streets: the spot on a centre line that makes the whole way shortest.
  const Spot goal_nearest = nearest(to);
  float best = kInfinity;
  Spot out;
  int last_node = -1;  // -1: straight along the start's own edge
  for (const Spot& s : spots_within(to, goal_nearest.off + kGoalReach)) {
    const Edge& e = edges_[static_cast<std::size_t>(s.edge)];
    if (s.edge == in.edge) {
      const float cost = glm::distance(in.at, s.at) + s.off;
      if (cost < best) best = cost, out = s, last_node = -1;
    }
    for (int n : {e.a, e.b}) {
      const float cost = dist[static_cast<std::size_t>(n)] + glm::distance(nodes_[static_cast<std::size_t>(n)], s.at) + s.off;
      if (cost < best) best = cost, out = s, last_node = n;
    }
  }

  std::vector<glm::vec2> middle;
  for (int n = last_node; n >= 0; n = prev[static_cast<std::size_t>(n)]) middle.push_back(nodes_[static_cast<std::size_t>(n)]);
  std::reverse(middle.begin(), middle.end());
  r.points.push_back(from);
  r.points.push_back(in.at);
  r.points.insert(r.points.end(), middle.begin(), middle.end());
  r.points.push_back(out.at);
  r.points.push_back(to);
  return finish();
}

}  // namespace platform
