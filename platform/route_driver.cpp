// The route driver: pure-pursuit steering towards a point ahead on the
// route, and a speed that falls before each corner so the car takes it at
// its corner speed.
#include "platform/route_driver.h"

#include "engine/engine.h"
#include "platform/car_controller.h"
#include "platform/city.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kLookPerSpeed = 0.35f;  // extra metres of look-ahead per m/s
constexpr float kCornerSight = 90.0f;   // metres ahead a corner is looked for
constexpr float kSearchAhead = 30.0f;   // metres ahead the car's place on the route is looked for
constexpr float kEndGap = 2.5f;         // an open route's car stops this short of its end
}  // namespace

CarController& RouteDriver::controller() {
  if (!car.empty()) return car.get();
  for (engine::Object* o = object().parent(); o; o = o->parent())
    if (auto* c = o->get<CarController>()) {
      car = c;  // found once: the car it sits in does not change
      return *c;
    }
  throw engine::MissingReference("no CarController above " + object().path());
}

void RouteDriver::build_route() {
  if (loop.empty()) {
    route_ = Route(std::vector<glm::vec3>(points.begin(), points.end()), closed);
    return;
  }
  const CityLayout* city = find_city(scene());
  if (!city || !city->plan()) throw engine::MissingReference("no city for the loop \"" + loop + "\"");
  route_ = city_loop_route(*city->plan(), loop, clockwise, lane);
  if (route_.empty()) throw engine::MissingReference("the city has no loop \"" + loop + "\"");
}

void RouteDriver::start() {
  build_route();
  located_ = false;
}

void RouteDriver::on_enable() {
  located_ = false;  // it may have been moved while it stood
  controller().StartEngine();
}

void RouteDriver::on_disable() { controller().park(); }

float RouteDriver::speed_limit(float look) const {
  float want = speed;
  for (const RouteCorner& c : route_.corners()) {
    const float share = std::min(c.angle / 90.0f, 1.5f);
    const float through = std::max(speed + (cornerSpeed - speed) * share, 2.0f);
    const float before = route_.ahead_of(distance, c.at);
    const float past = route_.ahead_of(c.at, distance);
    if (past >= 0.0f && past < look) want = std::min(want, through);  // still in the turn
    if (before >= 0.0f && before < kCornerSight)
      want = std::min(want, std::sqrt(through * through + 2.0f * braking * std::max(before - look * 0.5f, 0.0f)));
  }
  if (!route_.closed()) {
    const float left = route_.length() - distance - kEndGap;
    want = std::min(want, std::sqrt(2.0f * braking * std::max(left, 0.0f)));
  }
  return want;
}

void RouteDriver::fixed_update() {
  if (route_.empty()) return;
  CarController& c = controller();
  const engine::Object& body = c.object();
  const glm::vec3 at = body.position();
  distance = located_ ? route_.project(at, distance, kSearchAhead) : route_.project(at);
  located_ = true;

  const float v = c.forward_speed();
  const float look = lookAhead + kLookPerSpeed * std::abs(v);
  wantedSpeed = speed_limit(look);

  // Steering: the arc through the point `look` ahead, and the wheel angle that drives it.
  const glm::vec3 aim = route_.at(distance + look);
  const glm::vec3 local = glm::inverse(body.rotation()) * (aim - at);
  const float alpha = std::atan2(local.x, local.z);
  const float curvature = 2.0f * std::sin(alpha) / look;
  const float angle = glm::degrees(std::atan(curvature * c.wheel_base()));
  DriveCommand command;
  command.steer = std::clamp(angle / std::max(c.steer_limit(v), 1.0f), -1.0f, 1.0f);

  const float gap = wantedSpeed - v;
  if (wantedSpeed < 0.3f && v < 1.5f) {
    command = {};  // at the end: no pedal, and the controller holds it
  } else if (gap > 0.0f) {
    command.throttle = std::clamp(0.2f + gap * 0.4f, 0.0f, 1.0f);
  } else if (gap < -1.0f && v > 2.0f) {
    command.brake = std::clamp(-gap * 0.2f, 0.0f, 1.0f);
  }
  c.apply(command);
}

void RouteDriver::describe(engine::TypeBuilder<RouteDriver>& t) {
  t.field("car", &RouteDriver::car)
      .field("loop", &RouteDriver::loop)
      .field("clockwise", &RouteDriver::clockwise)
      .field("lane", &RouteDriver::lane)
      .field("points", &RouteDriver::points)
      .field("closed", &RouteDriver::closed)
      .field("speed", &RouteDriver::speed)
      .field("cornerSpeed", &RouteDriver::cornerSpeed)
      .field("lookAhead", &RouteDriver::lookAhead)
      .field("braking", &RouteDriver::braking)
      .field("distance", &RouteDriver::distance)
      .field("wantedSpeed", &RouteDriver::wantedSpeed);
}

}  // namespace platform
