// Flying the helicopter to a pad on the control panel's keys.
#include "app/autoplay/wings.h"

#include "engine/physics/colliders.h"
#include "vehicles/helicopter_controller.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kCruise = 62.0f;  // metres: over every roof of the city but the century tower's
constexpr float kSkids = 1.5f;    // the body's origin above its skids

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// How far the body's origin stands over the lowest of its boxes (its skids).
float skids_of(const engine::Object& o) {
  float lowest = 0.0f;
  bool any = false;
  for (const auto& c : o.components())
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(c.get())) {
      lowest = any ? std::min(lowest, box->center.y - box->size.y / 2.0f) : box->center.y - box->size.y / 2.0f;
      any = true;
    }
  return any ? std::max(0.05f, -lowest) : kSkids;
}
}  // namespace

void Pilot::let_go() {
  for (const char* key : {"space", "c", "w", "q", "e"}) hands_.hold(key, false);
}

Progress Pilot::step(HelicopterFlight& heli, glm::vec3 pad) {
  Progress out;
  engine::Rigidbody* body = heli.HelicopterModel.try_get();
  if (!body) {
    out.trouble = "flying: the helicopter has no body";
    return out;
  }
  const engine::Object& o = body->object();
  const glm::vec3 p = o.position();
  const glm::vec3 v = body->velocity;
  const glm::vec2 to = flat(pad - p);
  const float dist = glm::length(to);
  const glm::vec2 vh = flat(v);
  out.left = dist;

  // How high: over the roofs on the way, down a slope onto the pad, and at
  // last a little below it, so that the skids settle on it.
  const float skids = skids_of(o);
  const bool light = skids < 0.6f;
  const float on_pad = pad.y + skids;
  // Lift fades out towards the effective height: the cruise stays well under it.
  const float cruise = std::min(kCruise, heli.EffectiveHeight * 0.6f);
  float wanted = dist > 70.0f ? std::max(cruise, on_pad + 10.0f)
                              : std::min(std::max(cruise, on_pad + 10.0f), on_pad + std::max(0.0f, dist - 5.0f) * 0.9f);
  if (light && dist < 40.0f) {
    // Low and level, in under whatever stands over the spot; over what
    // stands in the way (a parapet, a kerb), as far as the room above lets.
    wanted = on_pad + 0.8f;
    const glm::vec3 way = dist > 0.5f ? glm::vec3(to.x, 0.0f, to.y) / dist : glm::vec3(0.0f);
    const float ahead = dist > 1.5f ? eyes_.clear_ahead(p, way, std::min(3.0f, dist - 1.0f)) : 3.0f;
    const float room = eyes_.clear_ahead(p, {0.0f, 1.0f, 0.0f}, 3.0f);
    const float dt = static_cast<float>(std::max(1e-3, eyes_.now() - climbed_at_));
    climbed_at_ = eyes_.now();
    // A roof close over it stops the climb and takes it back down (touching
    // it, the model would count as standing).
    if (room < 0.8f || dist < 2.5f) climb_ = std::max(0.0f, climb_ - 1.5f * dt);
    else if (ahead < std::min(3.0f, dist - 1.0f) - 0.01f) climb_ = std::min(climb_ + 1.5f * dt, 6.0f);
    else if (ahead >= 2.99f) climb_ = std::max(0.0f, climb_ - 0.5f * dt);
    // Off the way to the spot, never lower than a little over the floor
    // under it (it takes off from a deck, and flies over it).
    if (dist > 1.5f) {
      const float under = eyes_.clear_ahead(p, {0.0f, -1.0f, 0.0f}, 10.0f);
      wanted = std::max(wanted, p.y - under + skids + 0.8f);
    }
    wanted += climb_;
  }
  if (dist < (light ? 0.35f : 3.0f) && glm::length(vh) < (light ? 0.5f : 1.5f)) wanted = on_pad - 1.0f;

  // The engine force that holds that height: lift fades out with height.
  const float a = std::clamp(0.6f * (wanted - p.y) - 1.1f * v.y, -3.0f, 3.0f);
  const float lift_share = std::max(0.05f, 1.0f - std::clamp(p.y / std::max(heli.EffectiveHeight, 1.0f), 0.0f, 1.0f));
  const float force = (kGravity + a) / lift_share;
  hands_.hold("space", heli.EngineForce() < force - 0.3f);
  hands_.hold("c", heli.EngineForce() > force + 0.3f);

  // Which way and how fast: a speed for the distance left (the air takes
  // about half the speed off each second), thrust along the difference.
  const float most = dist > 45.0f ? 22.0f : std::max(0.8f, dist * 0.45f);
  const glm::vec2 wanted_v = dist > 0.5f ? glm::normalize(to) * most : glm::vec2(0.0f);
  const glm::vec2 e = wanted_v - vh;
  const glm::vec2 f = glm::normalize(flat(o.forward()) + glm::vec2(1e-6f, 0.0f));
  // Near the goal even a small difference is turned into (a light model
  // stands still in the air otherwise, a little off the spot).
  const glm::vec2 heading = glm::length(e) > (dist < 6.0f ? 0.25f : 0.7f) ? glm::normalize(e) : f;
  const float err = std::atan2(cross(heading, f), glm::dot(heading, f));  // positive: to the right
  const float spin = body->angularVelocity.y;                               // positive: turning right
  const float lead = err - 0.7f * spin;
  const bool airborne = !heli.IsOnGround && p.y > pad.y + skids + (light ? 0.3f : 0.5f);
  hands_.hold("e", airborne && lead > 0.06f);
  hands_.hold("q", airborne && lead < -0.06f);
  hands_.hold("w", airborne && std::abs(err) < 0.45f && glm::dot(e, f) > 0.6f);

  // Not getting any nearer for a long while: the report says so.
  if (glm::length(vh) < 0.3f && dist > 3.0f && airborne) {
    if (slow_since_ < 0) slow_since_ = eyes_.now();
    if (eyes_.now() - slow_since_ > 20.0) out.trouble = "flying: hanging in the air, not getting nearer";
  } else {
    slow_since_ = -1.0;
  }
  return out;
}

glm::vec3 Pilot::pad_under(const engine::Object& goal) {
  // Looked for once a goal, while the helicopter is still away from it.
  if (!(goal.handle() == pad_of_)) {
    pad_of_ = goal.handle();
    const glm::vec3 at = goal.position();
    const float down = eyes_.clear_ahead(at + glm::vec3(0.0f, 0.2f, 0.0f), {0.0f, -1.0f, 0.0f}, 12.0f);
    pad_ = {at.x, at.y + 0.2f - std::min(down, 12.0f), at.z};
    if (down >= 12.0f) pad_ = at;
  }
  return pad_;
}

}  // namespace autoplay
