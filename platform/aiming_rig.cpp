// The aiming rig's turning, zoom, muzzle and sight.
#include "platform/aiming_rig.h"

#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/physics/physics.h"
#include "engine/visual.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Turns drags and held keys into a yaw on the body and a clamped pitch on the rig, then eases the
// camera's field of view and points the muzzle. Each update runs in that order, because the muzzle
// is aimed by a ray along the view just set. The sight is drawn separately, at the screen's
// centre.
constexpr int kDrawDepth = 90;  // behind the fader, over the touch controls

// Degrees about the vertical, 0 along +z and 90 along +x; the height is ignored, so the vector
// need not be level or of unit length.
float yaw_of(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
}  // namespace

// A body that was assigned never falls back to the parent, and the result can be null, which
// turn() checks.
engine::Object* AimingRig::turned() const { return body.empty() ? object().parent() : body.try_get(); }

void AimingRig::turn(glm::vec2 drag) {
  if (engine::Object* b = turned()) {
    // Yaw is read back from the body rather than stored, so turns made elsewhere are kept. A
    // 50-pixel drag at 0.2 adds 10 degrees.
    const float yaw = yaw_of(b->forward()) + drag.x * lookSpeed;
    b->set_rotation(engine::quat_from_euler({0.0f, yaw, 0.0f}));
  }
  // Dragging up looks up.
  pitch = std::clamp(pitch + drag.y * lookSpeed, minPitch, maxPitch);
}

void AimingRig::on_enable() {
  pitch = 0.0f;
  zoomed = false;
  // Set outright, so no easing from an earlier zoom is seen.
  if (auto* cam = object().get<engine::Camera>()) cam->fov = fov;
}

void AimingRig::on_disable() {
  // Back in the third-person view, the camera stands behind the way he now faces.
  if (FollowCamera* follow = followCamera.try_get()) follow->reset_behind();
}

void AimingRig::update() {
  if (TouchLookArea* look = lookArea.try_get(); look && look->live()) turn(look->take_drag());
  const auto& input = engine().input();
  const float dt = static_cast<float>(engine().clock().delta());
  // Dividing by lookSpeed cancels the multiplication in turn(): at 90 degrees a second and 0.02 s
  // this gives 9 pixels, which become 1.8 degrees. The floor avoids a division by zero.
  const float step = keyTurnSpeed * dt / std::max(lookSpeed, 1e-3f);  // in drag pixels
  glm::vec2 keys{0.0f};
  if (input.key("a") || input.key("left") || input.key("q")) keys.x -= step;
  if (input.key("d") || input.key("right") || input.key("e")) keys.x += step;
  if (input.key("w") || input.key("up")) keys.y -= step;
  if (input.key("s") || input.key("down")) keys.y += step;
  if (keys != glm::vec2(0.0f)) turn(keys);
  object().set_local_rotation(engine::quat_from_euler({pitch, 0.0f, 0.0f}));

  if (auto* cam = object().get<engine::Camera>()) {
    const float wanted = zoomed ? zoomFov : fov;
    // Closes a share of the remaining gap: at 0.02 s, 16 percent, so 60 goes to 54.88 on the way
    // to 28. The clamp stops frames longer than 0.125 s from overshooting.
    cam->fov += (wanted - cam->fov) * std::clamp(zoomRate * dt, 0.0f, 1.0f);
  }
  aim_muzzle();
}

glm::vec3 AimingRig::sight_point() const {
  const glm::vec3 from = object().position();
  const glm::vec3 ahead = object().forward();
  if (auto* world = scene().system<engine::PhysicsWorld>()) {
    if (auto hit = world->ray_cast(from, ahead, range)) return hit->point;
  }
  return from + ahead * range;
}

void AimingRig::aim_muzzle() {
  engine::Object* m = muzzle.try_get();
  if (!m) return;
  // The muzzle sits off the line of sight (lower and to the right); turning
  // it onto the sight's point puts the bullets where the sight shows.
  const glm::vec3 d = sight_point() - m->position();
  const float length = glm::length(d);
  // Too close to give a direction; the muzzle keeps its last rotation.
  if (length < 1e-3f) return;
  const glm::vec3 u = d / length;
  // Rounding can push u.y just past 1, where asin gives NaN. The angle is negated below because
  // positive pitch looks down: u.y of 0.5 becomes -30.
  const float up = glm::degrees(std::asin(std::clamp(u.y, -1.0f, 1.0f)));
  m->set_rotation(engine::quat_from_euler({-up, yaw_of(u), 0.0f}));
}

void AimingRig::gui(engine::GuiPass& pass) {
  // The sight: four ticks round a dot in the middle of the screen.
  const float scale = engine::UiRect::scale_for(pass.screen_width(), pass.screen_height());
  const glm::vec2 c{pass.screen_width() * 0.5f, pass.screen_height() * 0.5f};
  // The floors keep the lines visible on small screens: at scale 0.5 the ticks would be 1.25
  // pixels thick but stay at 2.
  const float gap = 7.0f * scale, len = 13.0f * scale, thick = std::max(2.0f, 2.5f * scale), dot = std::max(2.0f, 3.0f * scale);
  pass.depth = kDrawDepth;
  pass.color = sightColor;
  pass.draw_texture({c.x - gap - len, c.y - thick / 2, len, thick}, "");
  pass.draw_texture({c.x + gap, c.y - thick / 2, len, thick}, "");
  pass.draw_texture({c.x - thick / 2, c.y - gap - len, thick, len}, "");
  pass.draw_texture({c.x - thick / 2, c.y + gap, thick, len}, "");
  pass.draw_texture({c.x - dot / 2, c.y - dot / 2, dot, dot}, "");
}

void AimingRig::describe(engine::TypeBuilder<AimingRig>& t) {
  // Values given to pitch and zoomed last only until on_enable resets them.
  t.field("lookArea", &AimingRig::lookArea)
      .field("body", &AimingRig::body)
      .field("muzzle", &AimingRig::muzzle)
      .field("followCamera", &AimingRig::followCamera)
      .field("lookSpeed", &AimingRig::lookSpeed)
      .field("keyTurnSpeed", &AimingRig::keyTurnSpeed)
      .field("pitch", &AimingRig::pitch)
      .field("minPitch", &AimingRig::minPitch)
      .field("maxPitch", &AimingRig::maxPitch)
      .field("fov", &AimingRig::fov)
      .field("zoomFov", &AimingRig::zoomFov)
      .field("zoomRate", &AimingRig::zoomRate)
      .field("zoomed", &AimingRig::zoomed)
      .field("range", &AimingRig::range)
      .field("sightColor", &AimingRig::sightColor)
      .handler("toggle_zoom", &AimingRig::toggle_zoom);
}

}  // namespace platform
