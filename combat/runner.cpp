// The runner: a steady pace along the route, facing the way he runs. He
// runs on from wherever he stood when his mover was hidden, so a script may
// stop him, let him reel or be moved, and send him on again.
#include "combat/runner.h"

#include "engine/engine.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <vector>

namespace combat {

engine::Object& WayPointRunner::runner() const {
  if (!body.empty()) return body.get();
  engine::Object* parent = object().parent();
  if (!parent) throw engine::MissingReference("no character above the mover " + object().path());
  return *parent;
}

void WayPointRunner::start() {
  route_ = platform::Route(std::vector<glm::vec3>(points.begin(), points.end()), closed);
  located_ = false;
}

// Shown again: he may have been moved meanwhile, so his place on the route is
// looked for afresh.
void WayPointRunner::on_enable() { located_ = false; }

void WayPointRunner::fixed_update() {
  if (route_.empty()) return;
  engine::Object& who = runner();
  if (!located_) {
    distance = route_.project(who.position());
    located_ = true;
  }
  if (!route_.closed() && distance >= route_.length()) return;  // at the end he stands
  distance += speed * static_cast<float>(engine::Clock::kFixedStep);
  if (route_.closed()) distance = std::fmod(distance, route_.length());
  else if (distance > route_.length()) distance = route_.length();
  const glm::vec3 at = route_.at(distance);
  const glm::vec3 way = route_.direction(distance);
  who.set_position(at);
  if (way.x * way.x + way.z * way.z > 1e-8f)
    who.set_rotation(engine::quat_from_euler({0.0f, glm::degrees(std::atan2(way.x, way.z)), 0.0f}));
}

void WayPointRunner::describe(engine::TypeBuilder<WayPointRunner>& t) {
  t.field("body", &WayPointRunner::body)
      .field("points", &WayPointRunner::points)
      .field("closed", &WayPointRunner::closed)
      .field("speed", &WayPointRunner::speed)
      .field("distance", &WayPointRunner::distance);
}

}  // namespace combat
