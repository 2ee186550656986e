// Routes for cars that drive themselves: a line of way points on the ground,
// closed into a loop or open, measured by distance along it, with the
// corners a driver slows for.
#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace platform {

struct CityPlan;

struct RouteCorner {
  float at = 0.0f;     // distance along the route
  float angle = 0.0f;  // degrees the route turns there
};

class Route {
 public:
  Route() = default;
  // Way points in order; a closed route runs from the last back to the first
  // (a repeated first point at the end is dropped). Points closer than 1 cm
  // to the one before are dropped too.
  Route(std::vector<glm::vec3> points, bool closed);

  bool empty() const { return points_.size() < 2; }
  bool closed() const { return closed_; }
  float length() const { return length_; }
  const std::vector<glm::vec3>& points() const { return points_; }
  const std::vector<RouteCorner>& corners() const { return corners_; }

  // The point at a distance along the route (wrapped on a loop, held at the
  // ends of an open route), and the way the route runs there.
  glm::vec3 at(float distance) const;
  glm::vec3 direction(float distance) const;
  // The distance along the route of the route point nearest to p (on the
  // ground plane), searched from `from` to `from + ahead`, or over the whole
  // route when `ahead` is negative.
  float project(const glm::vec3& p, float from = 0.0f, float ahead = -1.0f) const;
  // The wrapped distance from `from` forward to `to` (a loop), or to - from.
  float ahead_of(float from, float to) const;

 private:
  float wrap(float distance) const;
  int segment_at(float distance) const;  // the segment holding a wrapped distance
  std::vector<glm::vec3> points_;
  std::vector<float> starts_;  // distance at each point
  std::vector<RouteCorner> corners_;
  float length_ = 0.0f;
  bool closed_ = true;
};

// A lane of one of the city's traffic loops (loop_lane), as a closed route.
// An unknown loop gives an empty route.
Route city_loop_route(const CityPlan& plan, const std::string& loop, bool clockwise, int lane);

}  // namespace platform
