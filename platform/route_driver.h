// The route driver: the logic inside a self-driving car's AI object. While
// its object is shown it drives the car along a route in its lane at a
// steady speed, slowing for corners; hidden, the car brakes and stands.
// Traffic cars follow a loop of the city; mission scripts give a car a route
// of their own and show the driver to make the car drive itself.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/route.h"

#include <glm/vec3.hpp>

#include <string>

namespace platform {

class CarController;

// On a child object of the car (the car's AI object).
class RouteDriver : public engine::Component {
 public:
  engine::ComponentRef<CarController> car;  // empty: the nearest one above this object
  // The route: a lane of a traffic loop of the scene's city ...
  std::string loop;        // "ring", "inner"; empty: the way points below
  bool clockwise = false;  // traffic keeps right, so clockwise loops drive the inner lanes
  int lane = 1;            // 0 by the centre line, 1 by the kerb
  // ... or way points of its own.
  engine::List<glm::vec3> points;
  bool closed = true;      // the points make a loop; else the car stops at the last one

  float speed = 12.0f;        // metres a second on the straight
  float cornerSpeed = 6.0f;   // through a right-angled corner
  float lookAhead = 5.0f;     // metres ahead the car steers for, more with speed
  float braking = 3.5f;       // m/s^2 it slows with before a corner

  // Read-only: how far along the route the car is, and the speed it wants now.
  float distance = 0.0f;
  float wantedSpeed = 0.0f;

  const Route& route() const { return route_; }

  void start() override;
  void on_enable() override;
  void on_disable() override;
  void fixed_update() override;
  static void describe(engine::TypeBuilder<RouteDriver>& t);

 private:
  CarController& controller();
  void build_route();
  float speed_limit(float v) const;
  Route route_;
  bool located_ = false;
};

}  // namespace platform
