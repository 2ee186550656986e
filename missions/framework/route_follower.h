// A mover along a line of way points, for the missions' scripted movers: a
// figure running away, a helicopter flying its chase. While its own object is
// shown it carries `target` (or its own object) along the line at `speed`,
// turned the way it goes; at the last point it stops.
//
// Paced by a quarry ahead on the same streets, it keeps `behind` metres back
// from the quarry's place along the line, flying no faster than `maxSpeed`
// to catch up and never slower than `speed`: a quarry that stops, or is gone,
// is overtaken, and the mover goes on to the end of its line.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/route.h"

#include <glm/vec3.hpp>

namespace mission {

class RouteFollower : public engine::Component {
 public:
  engine::ObjectRef target;          // empty: this object
  engine::List<glm::vec3> points;    // world positions, in order
  float speed = 5.0f;                // metres a second
  engine::ObjectRef quarry;          // may stay empty
  float behind = 20.0f;
  float maxSpeed = 30.0f;
  float pitch = 0.0f;                // degrees nose-down while it moves

  float distance = 0.0f;  // read-only: how far along the line it is

  const platform::Route& route() const { return route_; }
  bool arrived() const { return !route_.empty() && distance >= route_.length(); }

  void start() override;
  void fixed_update() override;
  static void describe(engine::TypeBuilder<RouteFollower>& t);

 private:
  engine::Object& moved() const;
  platform::Route route_;
};

}  // namespace mission
