// Aiming by dragging the look area, and the FIRE button held while on target.
#include "app/autoplay/gun.h"

#include "engine/ui.h"
#include "engine/visual.h"
#include "platform/aiming_rig.h"
#include "platform/touch_controls.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace autoplay {

namespace {

constexpr int kFinger = 7;             // a finger of its own, beside the mouse's 0
constexpr float kBulletSpeed = 160.0f; // metres a second, about: the lead for a moving target
constexpr float kTargetSize = 0.35f;   // metres from the middle that still hit

float yaw_of(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

}  // namespace

platform::AimingRig* live_sight(const engine::Scene& scene) {
  // The one the screen shows, when the drawing camera is a sight's.
  if (engine::Camera* cam = engine::drawing_camera(scene))
    if (auto* rig = cam->object().get<platform::AimingRig>(); rig && rig->live()) return rig;
  platform::AimingRig* found = nullptr;
  scene.for_each([&](engine::Object& o) {
    if (found || o.destroyed() || !o.active()) return;
    if (auto* rig = o.get<platform::AimingRig>(); rig && rig->live()) found = rig;
  });
  return found;
}

std::optional<glm::vec2> Gunner::finger_spot() const {
  engine::Scene* scene = eyes_.scene();
  if (!scene) return std::nullopt;
  const float w = eyes_.screen_width(), h = eyes_.screen_height();
  // The middle of the right half first, then round it: a spot of the look
  // area with no button and no other control on it.
  for (float dy : {0.0f, -80.0f, 80.0f, -160.0f, 160.0f})
    for (float dx : {0.0f, -120.0f, 120.0f, -240.0f}) {
      const glm::vec2 p{w * 0.68f + dx, h * 0.42f + dy};
      if (engine::button_at(*scene, p, w, h)) continue;
      return p;
    }
  return std::nullopt;
}

glm::vec2 Gunner::drag(glm::vec2 pixels) {
  if (!finger_down_) {
    const auto spot = finger_spot();
    if (!spot) return glm::vec2(0.0f);
    anchor_ = finger_ = *spot;
    hands_.touch_begin(kFinger, finger_);
    finger_down_ = finger_fresh_ = true;
    return glm::vec2(0.0f);
  }
  if (finger_fresh_) {
    finger_fresh_ = false;
    return glm::vec2(0.0f);  // the touch begins this frame; its moves count from the next
  }
  // Each frame's drag is its own: a new finger position, rounded to tenths
  // of a pixel (what a recording keeps), and back to the anchor before the
  // finger runs off the screen.
  const glm::vec2 to = finger_ + pixels;
  const float w = eyes_.screen_width(), h = eyes_.screen_height();
  if (to.x < w * 0.4f || to.x > w - 20.0f || to.y < 40.0f || to.y > h - 40.0f) {
    hands_.touch_end(kFinger);
    finger_down_ = false;
    return glm::vec2(0.0f);
  }
  if (glm::length(pixels) < 0.05f) return glm::vec2(0.0f);
  const glm::vec2 was = finger_;
  finger_ = glm::round(to * 10.0f) / 10.0f;
  hands_.touch_move(kFinger, finger_);
  return finger_ - was;
}

void Gunner::hold_fire() {
  if (!fire_.empty()) {
    hands_.up(fire_);
    fire_.clear();
  }
  if (finger_down_) {
    hands_.touch_end(kFinger);
    finger_down_ = false;
  }
}

void Gunner::step(platform::AimingRig& sight, glm::vec3 target, glm::vec3 velocity) {
  const glm::vec3 eye = sight.object().position();
  const float dist = glm::distance(eye, target);
  const glm::vec3 aim = target + velocity * (dist / kBulletSpeed);
  const glm::vec3 d = aim - eye;
  if (glm::length(d) < 0.5f) return;
  const glm::vec3 ahead = sight.object().forward();
  // How far the view must turn: yaw by the drag's x, pitch (down positive) by its y.
  const float yaw = std::remainder(yaw_of(d) - yaw_of(ahead), 360.0f);
  // The view's own pitch, from where it looks (a turret may hang tilted).
  const float down_now = -glm::degrees(std::asin(std::clamp(ahead.y / glm::length(ahead), -1.0f, 1.0f)));
  const float pitch = -glm::degrees(std::asin(std::clamp(d.y / glm::length(d), -1.0f, 1.0f))) - down_now;
  const float speed = std::max(sight.lookSpeed, 1e-3f);
  const float scale = engine::UiRect::scale_for(eyes_.screen_width(), eyes_.screen_height());
  // A finger moves only so far in a frame, as a hand does.
  glm::vec2 px{yaw / speed, pitch / speed};
  const float most = 60.0f;
  if (glm::length(px) > most) px *= most / glm::length(px);
  drag(px * scale);

  // On target: the sight's error is smaller than the target at that distance.
  const float off = glm::radians(std::sqrt(yaw * yaw + pitch * pitch));
  off_ = glm::degrees(off);
  distance_ = dist;
  // Nothing in between: the glance starts clear of whatever the sight sits in.
  const glm::vec3 from = eye + glm::normalize(d) * 2.5f;
  const bool seen = dist < 4.0f || eyes_.clear_ahead(from, d, dist - 2.5f) >= dist - 4.0f;
  const bool on = std::tan(off) * dist < kTargetSize && seen;
  // FIRE stays held while the sight stays near the target: each new press
  // fires once and then waits for the gun's first automatic shot.
  const float miss = std::tan(off) * dist;
  engine::Button* fire = eyes_.button("FIRE");
  if (on && fire && fire_.empty()) {
    fire_ = fire->object().path();
    if (!hands_.down(fire_)) fire_.clear();
  } else if (!fire_.empty() && (!seen || miss > kTargetSize * 4.0f || !fire)) {
    hands_.up(fire_);
    fire_.clear();
  }
}

void Gunner::scope(const engine::Object& view, glm::vec3 target, const std::string& shoot) {
  const glm::vec3 eye = view.position();
  const glm::vec3 d = target - eye;
  const float dist = glm::length(d);
  if (dist < 0.5f) return;
  const glm::vec3 ahead = view.forward();
  const glm::vec2 angles{yaw_of(ahead), -glm::degrees(std::asin(std::clamp(ahead.y / glm::length(ahead), -1.0f, 1.0f)))};
  // The feel, from what the last drag did: kept within what a view may do.
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(last_drag_[axis]) < 3.0f) continue;
    const float turned = axis == 0 ? std::remainder(angles.x - last_angles_.x, 360.0f) : angles.y - last_angles_.y;
    const float feel = turned / last_drag_[axis];
    if (std::abs(feel) > 0.005f && std::abs(feel) < 2.0f) feel_[axis] = glm::mix(feel_[axis], feel, 0.7f);
  }
  const float yaw = std::remainder(yaw_of(d) - angles.x, 360.0f);
  const float pitch = -glm::degrees(std::asin(std::clamp(d.y / dist, -1.0f, 1.0f))) - angles.y;
  glm::vec2 px{yaw / feel_.x, pitch / feel_.y};
  const float most = 40.0f;
  if (glm::length(px) > most) px *= most / glm::length(px);
  const float off = glm::radians(std::sqrt(yaw * yaw + pitch * pitch));
  off_ = glm::degrees(off);
  distance_ = dist;
  const bool on = std::tan(off) * dist < kTargetSize * 0.6f;
  last_angles_ = angles;
  last_drag_ = on ? glm::vec2(0.0f) : drag(px);
  // On him and the view still: the shot (the button is back half a second after each).
  const double now = eyes_.now();
  if (on && glm::length(last_drag_) < 0.05f && now - shot_at_ > 0.6) {
    if (engine::Button* b = eyes_.button(shoot); b && hands_.press(b->object().path())) shot_at_ = now;
  }
}

}  // namespace autoplay
