// Walking and driving along the streets to a goal.
#include "app/autoplay/legs.h"

#include "platform/car_controller.h"
#include "platform/city.h"
#include "platform/follow_camera.h"
#include "platform/hero.h"
#include "platform/vehicle_canvas.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace autoplay {

namespace {

constexpr float kPi = 3.14159265f;

glm::vec2 right_of(glm::vec2 d) { return {d.y, -d.x}; }

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// How far a segment's lane lies right of it: on a street's centre line the
// lane's middle, off the streets nothing (the way to and from the goal).
float lane_offset(const platform::CityPlan& plan, glm::vec2 a, glm::vec2 b, float lane) {
  const glm::vec2 d = b - a;
  const bool ns = std::abs(d.x) < 0.05f, ew = std::abs(d.y) < 0.05f;
  if ((!ns && !ew) || glm::length(d) < 0.5f) return 0.0f;
  const glm::vec2 mid = (a + b) * 0.5f;
  const platform::CityStreet* s = plan.street_at(mid);
  if (!s || s->north_south != ns) return 0.0f;
  const glm::vec2 c = s->area.center();
  if (std::abs(ns ? c.x - mid.x : c.y - mid.y) > 0.6f) return 0.0f;
  return s->median / 2.0f + lane;
}

}  // namespace

std::vector<glm::vec3> lane_way(const platform::CityPlan& plan, const platform::StreetRoute& route, float lane) {
  const std::vector<glm::vec2>& p = route.points;
  std::vector<glm::vec3> out;
  if (p.size() < 2) {
    for (glm::vec2 q : p) out.push_back({q.x, 0.0f, q.y});
    return out;
  }
  struct Line {
    glm::vec2 at, dir;
  };
  std::vector<Line> lines;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const glm::vec2 d = glm::normalize(p[i + 1] - p[i]);
    lines.push_back({p[i] + right_of(d) * lane_offset(plan, p[i], p[i + 1], lane), d});
  }
  out.push_back({p.front().x, 0.0f, p.front().y});
  for (std::size_t k = 1; k + 1 < p.size(); ++k) {
    const Line& a = lines[k - 1];
    const Line& b = lines[k];
    const float den = cross(a.dir, b.dir);
    glm::vec2 v;
    if (std::abs(den) < 1e-3f) {
      v = b.at;  // straight on (or back the way it came): the next lane's start
    } else {
      const float t = cross(b.at - a.at, b.dir) / den;
      v = a.at + a.dir * t;
    }
    out.push_back({v.x, 0.0f, v.y});
  }
  out.push_back({p.back().x, 0.0f, p.back().y});
  return out;
}

// ---- the way ---------------------------------------------------------------

void Way::follow(Eyes& eyes, glm::vec2 goal, float lane, float near, float clearance) {
  const glm::vec3 at = eyes.position();
  const float direct = glm::distance(flat(at), goal);
  const bool moved = glm::distance(goal, goal_) > 3.0f;
  bool off = false;
  if (!route_.empty()) {
    along_ = route_.project(at, std::max(0.0f, along_ - 5.0f), 60.0f);
    off = glm::distance(flat(route_.at(along_)), flat(at)) > 6.0f;
  }
  const bool stale = eyes.now() - planned_at_ > 20.0;
  const bool closer = !on_ground_map_ && direct < near;
  if (!route_.empty() && !moved && !(off && eyes.now() - planned_at_ > 2.0) && !stale && !closer) return;
  goal_ = goal;
  planned_at_ = eyes.now();
  const platform::StreetGraph* streets = eyes.streets();
  const platform::CityPlan* plan = eyes.city();
  std::vector<glm::vec3> points;
  on_ground_map_ = false;
  if (direct < near && eyes.scene()) {
    const glm::vec2 from = flat(at);
    map_.build(*eyes.scene(), glm::min(from, goal) - glm::vec2(40.0f), glm::max(from, goal) + glm::vec2(40.0f));
    for (glm::vec2 q : map_.way(from, goal, clearance)) points.push_back({q.x, 0.0f, q.y});
    on_ground_map_ = !points.empty();
  }
  if (points.empty()) {
    if (!streets || !plan || direct < 30.0f) points = {at, {goal.x, 0.0f, goal.y}};
    else points = lane_way(*plan, streets->route(flat(at), goal), lane);
  }
  route_ = platform::Route(points, false);
  along_ = route_.empty() ? 0.0f : route_.project(at);
  if (std::getenv("SHEIKH_AUTOPLAY_TRACE")) {
    std::fprintf(stderr, "way%s:", on_ground_map_ ? " (ground)" : "");
    for (auto& q : points) std::fprintf(stderr, " (%.1f %.1f)", q.x, q.z);
    std::fprintf(stderr, "\n");
  }
}

// ---- on foot ---------------------------------------------------------------

void Walker::push(glm::vec2 world, float amount) {
  platform::FollowCamera* cam = eyes_.hero_camera();
  glm::vec2 fwd{0.0f, 1.0f}, right{1.0f, 0.0f};
  if (cam) {
    fwd = flat(cam->flat_forward());
    right = flat(cam->flat_right());
  }
  if (glm::length(world) < 1e-4f) {
    hands_.stick(0.0f, 0.0f);
    return;
  }
  world = glm::normalize(world) * amount;
  hands_.stick(glm::dot(world, right), glm::dot(world, fwd));
}

void Walker::stop() {
  hands_.stick(0.0f, 0.0f);
  checked_ = -1.0;
}

void Walker::face(glm::vec3 point) {
  // A light push towards it turns him; he walks a step at most.
  const glm::vec2 d = flat(point - eyes_.position());
  push(d, 0.3f);
}

glm::vec2 Walker::clear_way(glm::vec2 wanted, const glm::vec3& goal) const {
  if (glm::length(wanted) < 1e-4f) return wanted;
  const glm::vec2 d = glm::normalize(wanted);
  const glm::vec3 eye = eyes_.position() + glm::vec3(0.0f, 0.9f, 0.0f);
  const float near_goal = glm::distance(flat(eye), flat(goal));
  const float look = std::min(3.0f, near_goal);
  for (float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f}) {
    const float a = turn * kPi / 180.0f;
    const glm::vec2 t{d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a)};
    if (eyes_.clear_ahead(eye, {t.x, 0.0f, t.y}, look, &goal, 1.5f) >= look - 0.01f) return t;
  }
  return d;
}

Progress Walker::step(glm::vec3 goal, float reach) {
  Progress p;
  const glm::vec3 at = eyes_.position();
  const float direct = glm::distance(flat(at), flat(goal));
  if (direct <= reach) {
    stop();
    p.arrived = true;
    return p;
  }
  way_.follow(eyes_, flat(goal), 1.75f, 150.0f, 0.45f);
  const platform::Route& r = way_.route();
  p.left = r.empty() ? direct : r.length() - way_.along();
  const double now = eyes_.now();

  if (now < loose_until_) {
    push(aside_, 1.0f);
    return p;
  }
  const glm::vec2 target = r.empty() ? flat(goal) : flat(r.at(way_.along() + 2.5f));
  glm::vec2 way = target - flat(at);
  if (glm::length(way) < 0.3f) way = flat(goal) - flat(at);
  way = clear_way(way, goal);
  push(way, direct < 3.0f ? 0.6f : 1.0f);

  // Pushing and not going: a step aside and a jump, to the other side next time.
  if (checked_ < 0 || glm::distance(checked_at_, flat(at)) > 1.5f) {
    if (checked_ >= 0 && now - checked_ < 1.0) tries_ = std::max(0, tries_ - 1);
    checked_ = now;
    checked_at_ = flat(at);
  } else if (now - checked_ > 1.5) {
    ++tries_;
    const glm::vec2 d = glm::length(way) > 1e-4f ? glm::normalize(way) : glm::vec2(0.0f, 1.0f);
    aside_ = (tries_ % 2 ? right_of(d) : -right_of(d)) + d * 0.3f;
    loose_until_ = now + 0.8;
    checked_ = -1.0;
    hands_.tap("space");
    way_.forget();
    if (tries_ > 12) p.trouble = "walking: blocked, no way past for " + std::to_string(tries_) + " tries";
  }
  return p;
}

// ---- at the wheel ------------------------------------------------------------

float Driver::obstacle_distance(const engine::Object& car, float speed, const glm::vec3& goal,
                                 const glm::vec3& toward) const {
  // Three glances from the front bumper at bumper height, the way the car is
  // about to go (its nose turned towards the point it steers for): the
  // middle and either side of the car's width.
  const glm::vec3 nose = glm::normalize(glm::vec3(car.forward().x, 0.0f, car.forward().z));
  glm::vec3 way = glm::vec3(toward.x - car.position().x, 0.0f, toward.z - car.position().z);
  way = glm::length(way) > 0.5f ? glm::normalize(way) : nose;
  if (glm::dot(way, nose) < 0.8f) way = glm::normalize(nose + way * 0.6f);
  const glm::vec3 right{way.z, 0.0f, -way.x};
  const float reach = std::clamp(8.0f + speed * 2.2f, 10.0f, 45.0f);
  float nearest = reach;
  for (float side : {-0.85f, 0.0f, 0.85f}) {
    const glm::vec3 from = car.position() + glm::vec3(0.0f, 0.7f, 0.0f) + nose * 2.4f + way * 0.2f + right * side;
    nearest = std::min(nearest, eyes_.clear_ahead(from, way, reach, &goal));
  }
  return nearest;
}

float Driver::speed_limit(float speed, float left, float reach, float fast) const {
  constexpr float kBraking = 3.0f;  // m/s^2 the driver plans to slow with
  float limit = fast;
  // Stop at the goal.
  limit = std::min(limit, std::sqrt(2.0f * kBraking * std::max(0.0f, left - reach * 0.5f)) + 0.5f);
  // Corners ahead: a right angle at about 5 m/s.
  const platform::Route& r = way_.route();
  for (const platform::RouteCorner& c : r.corners()) {
    const float ahead = c.at - way_.along();
    if (ahead < -2.0f || ahead > 80.0f) continue;
    const float corner_speed = c.angle > 120.0f ? 3.0f : c.angle > 60.0f ? 5.5f : c.angle > 30.0f ? 9.0f : 13.0f;
    limit = std::min(limit, std::sqrt(corner_speed * corner_speed + 2.0f * kBraking * std::max(0.0f, ahead)));
  }
  (void)speed;
  return limit;
}

bool Driver::stop() {
  platform::CarController* c = eyes_.car_controller();
  const float v = c ? c->forward_speed() : 0.0f;
  if (v > 0.6f) {
    hands_.pedals(0.0f, 1.0f, 0.0f);
    return false;
  }
  if (v < -0.6f) {
    hands_.pedals(0.6f, 0.0f, 0.0f);
    return false;
  }
  hands_.pedals(0.0f, 0.0f, 0.0f);
  return true;
}

Progress Driver::step(glm::vec3 goal, float reach, float fast) {
  Progress p;
  engine::Object* car = eyes_.car();
  platform::CarController* c = eyes_.car_controller();
  if (!car || !c) {
    p.trouble = "driving: not at the wheel";
    return p;
  }
  const glm::vec3 at = car->position();
  const float direct = glm::distance(flat(at), flat(goal));
  const float v = c->forward_speed();
  way_.follow(eyes_, flat(goal), 1.75f, 100.0f, 1.5f);
  const platform::Route& r = way_.route();
  p.left = r.empty() ? direct : std::max(direct, r.length() - way_.along());
  if (direct <= reach) {
    p.arrived = stop();
    return p;
  }
  const double now = eyes_.now();

  // Working loose: reverse with the wheel turned the other way.
  if (now < reverse_until_) {
    hands_.pedals(0.0f, 1.0f, reverse_steer_);
    return p;
  }

  // Pure pursuit of a point ahead on the way.
  const float look = std::clamp(4.0f + std::abs(v) * 0.9f, 5.0f, 20.0f);
  const glm::vec3 target = r.empty() ? goal : r.at(way_.along() + look);
  const glm::vec3 fwd = car->forward();
  const glm::vec2 f = glm::normalize(flat(fwd));
  const glm::vec2 to = flat(target - at);
  const float ld = std::max(glm::length(to), 1.0f);
  const float alpha = std::atan2(cross(to, f), glm::dot(to, f));  // positive: the point lies to the right
  const float wheel = std::atan(2.0f * c->wheel_base() * std::sin(alpha) / ld) * 180.0f / kPi;
  float steer = std::clamp(wheel / std::max(c->steer_limit(v), 1.0f), -1.0f, 1.0f);

  float limit = speed_limit(v, p.left, reach, fast);
  // A sharp way off the nose (turning round): slowly.
  if (std::abs(alpha) > 1.2f) limit = std::min(limit, 4.0f);
  const float clear = obstacle_distance(*car, std::max(v, 0.0f), goal, target);
  const float room = std::sqrt(2.0f * 4.0f * std::max(0.0f, clear - 3.5f));
  // Held up by something ahead that does not move off (a wall, a tree, a
  // jam): a while later the player looks for another way.
  const bool wants_to_go = limit > 2.0f;
  if (room < 1.0f && wants_to_go && std::abs(v) < 0.5f) {
    if (blocked_since_ < 0) blocked_since_ = now;
    p.blocked = now - blocked_since_ > 5.0;
  } else {
    blocked_since_ = -1.0;
  }
  limit = std::min(limit, room);

  // The stick's dead zone swallows a small push: push past it.
  if (const platform::VehicleCanvas* canvas = eyes_.vehicle_canvas(); canvas && std::abs(steer) > 0.01f)
    steer = std::copysign(canvas->stickDeadZone + std::abs(steer) * (1.0f - canvas->stickDeadZone), steer);

  float throttle = 0.0f, brake = 0.0f;
  const float error = limit - v;
  if (error > 0.0f) throttle = std::clamp(0.25f + error * 0.25f, 0.0f, 1.0f);
  else if (error < -0.8f && v > 0.8f) brake = std::clamp(-error * 0.3f, 0.2f, 1.0f);
  hands_.pedals(throttle, brake, steer);

  // Wanting to go and not going (held by nothing, or by something that
  // stays): back off with the wheel turned the other way, and try again.
  if (wants_to_go && std::abs(v) < 0.5f) {
    if (slow_since_ < 0) slow_since_ = now;
    if (now - slow_since_ > (room < 1.0f ? 4.0 : 2.0)) {
      ++tries_;
      reverse_until_ = now + 1.6;
      reverse_steer_ = steer > 0 ? -1.0f : 1.0f;
      slow_since_ = -1.0;
      way_.forget();
      if (tries_ > 8) p.trouble = "driving: stuck, backed off " + std::to_string(tries_) + " times";
    }
  } else if (std::abs(v) > 3.0f) {
    slow_since_ = -1.0;
    tries_ = std::max(0, tries_ - 1);
  }
  return p;
}

}  // namespace autoplay
