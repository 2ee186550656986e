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
constexpr float kTurnCost = 12.0f;    // metres a turn weighs in the choice of way
constexpr int kHeadings = 4;          // north, east, south, west

// The heading of a step along a street: 0 north, 1 east, 2 south, 3 west.
int heading_of(glm::vec2 d) {
  if (std::abs(d.x) > std::abs(d.y)) return d.x > 0 ? 1 : 3;
  return d.y > 0 ? 0 : 2;
}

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

bool StreetGraph::clear(glm::vec2 a, glm::vec2 b) const {
  for (const GroundRect& r : buildings_) {
    // Slab test of the segment against the rectangle.
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec2 d = b - a;
    bool apart = false;
    for (int axis = 0; axis < 2 && !apart; ++axis) {
      const float lo = axis == 0 ? r.x0 : r.z0, hi = axis == 0 ? r.x1 : r.z1;
      const float o = axis == 0 ? a.x : a.y, v = axis == 0 ? d.x : d.y;
      if (std::abs(v) < 1e-6f) {
        apart = o < lo || o > hi;
        continue;
      }
      float u0 = (lo - o) / v, u1 = (hi - o) / v;
      if (u0 > u1) std::swap(u0, u1);
      t0 = std::max(t0, u0);
      t1 = std::min(t1, u1);
      apart = t0 > t1;
    }
    if (!apart) return false;
  }
  return true;
}

StreetGraph::StreetGraph(const CityPlan& plan) {
  for (const MapRect& m : plan.map)
    if (m.layer == MapLayer::Building) buildings_.push_back(m.rect.inset(0.5f));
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

StreetRoute StreetGraph::route(glm::vec2 from, glm::vec2 to) const {
  StreetRoute r;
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

  // From the way onto the streets, the cost of reaching every node from each
  // side. A turn costs a little extra, so that of ways nearly as short the
  // one with fewer turns is taken, as a driver would.
  const Spot in = nearest(from);
  const Edge& in_edge = edges_[static_cast<std::size_t>(in.edge)];
  const std::size_t states = nodes_.size() * kHeadings;
  std::vector<float> cost(states, kInfinity);
  std::vector<int> prev(states, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  auto state = [](int node, int heading) { return node * kHeadings + heading; };
  for (int n : {in_edge.a, in_edge.b}) {
    const glm::vec2 at = nodes_[static_cast<std::size_t>(n)];
    const int s = state(n, heading_of(at - in.at));
    const float c = glm::distance(in.at, at);
    if (c < cost[static_cast<std::size_t>(s)]) {
      cost[static_cast<std::size_t>(s)] = c;
      open.push({c, s});
    }
  }
  std::vector<std::vector<std::pair<int, float>>> next(nodes_.size());
  for (const Edge& e : edges_) {
    next[static_cast<std::size_t>(e.a)].push_back({e.b, e.length});
    next[static_cast<std::size_t>(e.b)].push_back({e.a, e.length});
  }
  while (!open.empty()) {
    const auto [c, s] = open.top();
    open.pop();
    if (c > cost[static_cast<std::size_t>(s)]) continue;
    const int n = s / kHeadings, arrived = s % kHeadings;
    for (const auto& [m, len] : next[static_cast<std::size_t>(n)]) {
      const int heading = heading_of(nodes_[static_cast<std::size_t>(m)] - nodes_[static_cast<std::size_t>(n)]);
      const float turn = heading == arrived ? 0.0f : (heading + 2) % 4 == arrived ? 2 * kTurnCost : kTurnCost;
      const int t = state(m, heading);
      if (c + len + turn < cost[static_cast<std::size_t>(t)]) {
        cost[static_cast<std::size_t>(t)] = c + len + turn;
        prev[static_cast<std::size_t>(t)] = s;
        open.push({c + len + turn, t});
      }
    }
  }

  // The way off the streets: the spot on a centre line that makes the whole way shortest.
  const Spot goal_nearest = nearest(to);
  float best = kInfinity;
  Spot out;
  int last_state = -1;  // -1: straight along the start's own edge
  std::vector<Spot> ways_off;
  for (const Spot& sp : spots_within(to, goal_nearest.off + kGoalReach))
    if (clear(sp.at, to)) ways_off.push_back(sp);
  if (ways_off.empty()) ways_off.push_back(goal_nearest);
  for (const Spot& sp : ways_off) {
    const Edge& e = edges_[static_cast<std::size_t>(sp.edge)];
    if (sp.edge == in.edge) {
      const float c = glm::distance(in.at, sp.at) + sp.off;
      if (c < best) best = c, out = sp, last_state = -1;
    }
    for (int n : {e.a, e.b}) {
      for (int h = 0; h < kHeadings; ++h) {
        const int s = state(n, h);
        const float c = cost[static_cast<std::size_t>(s)] + glm::distance(nodes_[static_cast<std::size_t>(n)], sp.at) + sp.off;
        if (c < best) best = c, out = sp, last_state = s;
      }
    }
  }

  std::vector<glm::vec2> middle;
  for (int s = last_state; s >= 0; s = prev[static_cast<std::size_t>(s)])
    middle.push_back(nodes_[static_cast<std::size_t>(s / kHeadings)]);
  std::reverse(middle.begin(), middle.end());
  r.points.push_back(from);
  r.points.push_back(in.at);
  r.points.insert(r.points.end(), middle.begin(), middle.end());
  r.points.push_back(out.at);
  r.points.push_back(to);
  return finish();
}

}  // namespace platform
