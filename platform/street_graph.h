// The city's streets as a graph for guidance: crossings and street ends are
// the nodes, the stretches of centre line between them the edges. A route
// leaves the start for the nearest street, follows the streets along the
// shortest way and leaves them again for the goal, so the minimap can draw
// the way a player would drive or walk it.
#pragma once

#include "platform/city.h"

#include <glm/vec2.hpp>

#include <vector>

namespace platform {

// A way on the ground (x, z), start first, goal last, and its length in metres.
struct StreetRoute {
  std::vector<glm::vec2> points;
  float length = 0.0f;
  bool empty() const { return points.size() < 2; }
};

class StreetGraph {
 public:
  explicit StreetGraph(const CityPlan& plan);

  struct Edge {
    int a = 0, b = 0;  // node indices, along the street's centre line
    float length = 0.0f;
  };

  const std::vector<glm::vec2>& nodes() const { return nodes_; }
  const std::vector<Edge>& edges() const { return edges_; }

  // The shortest way from `from` to `to` along the streets. Off the streets
  // it runs straight: from the start to the nearest centre line, and from
  // the centre line to the goal where that makes the whole way shortest
  // without running through a building. Start and goal close together get
  // the straight line between them.
  StreetRoute route(glm::vec2 from, glm::vec2 to) const;

 private:
  struct Spot {
    int edge = -1;
    glm::vec2 at{0.0f};    // on the edge's centre line
    float off = 0.0f;      // from the point to `at`
  };
  Spot nearest(glm::vec2 p) const;
  // Every edge's closest point to p no farther than `reach`.
  std::vector<Spot> spots_within(glm::vec2 p, float reach) const;
  int add_node(glm::vec2 p);
  // No building stands across the straight line from a to b.
  bool clear(glm::vec2 a, glm::vec2 b) const;

  std::vector<glm::vec2> nodes_;
  std::vector<Edge> edges_;
  std::vector<GroundRect> buildings_;
};

}  // namespace platform
