// The mover's step: how far it may go this physics step, where that puts it
// on the line, and which way it then faces.
#include "missions/framework/route_follower.h"

#include "engine/clock.h"
#include "engine/object.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mission {

engine::Object& RouteFollower::moved() const { return target.empty() ? object() : target.get(); }

void RouteFollower::start() {
  route_ = platform::Route(std::vector<glm::vec3>(points.begin(), points.end()), false);
  // It goes on from wherever the mover stands on the line.
  distance = route_.empty() ? 0.0f : route_.project(moved().position());
}

void RouteFollower::fixed_update() {
  if (route_.empty() || arrived()) return;
  const auto step = static_cast<float>(engine::Clock::kFixedStep);
  float advance = speed * step;
  if (engine::Object* q = quarry.try_get(); q && q->active()) {
    const float wanted = route_.project(q->position(), distance, -1.0f) - behind - distance;
    advance = std::clamp(wanted, speed * step, std::max(maxSpeed, speed) * step);
  }
  distance = std::min(distance + advance, route_.length());
  engine::Object& m = moved();
  m.set_position(route_.at(distance));
  const glm::vec3 way = route_.direction(distance);
  const float yaw = glm::degrees(std::atan2(way.x, way.z));
  m.set_euler_angles({arrived() ? 0.0f : pitch, yaw, 0.0f});
}

void RouteFollower::describe(engine::TypeBuilder<RouteFollower>& t) {
  t.field("target", &RouteFollower::target)
      .field("points", &RouteFollower::points)
      .field("speed", &RouteFollower::speed)
      .field("quarry", &RouteFollower::quarry)
      .field("behind", &RouteFollower::behind)
      .field("maxSpeed", &RouteFollower::maxSpeed)
      .field("pitch", &RouteFollower::pitch)
      .field("distance", &RouteFollower::distance);
}

}  // namespace mission
