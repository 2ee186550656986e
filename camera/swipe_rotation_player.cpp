// Swipe rotation.
#include "camera/swipe_rotation_player.h"

#include "engine/engine.h"

#include <algorithm>

namespace {
// Angles read back in [0, 360); a slight upward tilt is a small negative pitch, not 350 degrees.
float signed_angle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

void SwipeRotationPlayer::start() {
  oRotation = player->euler_angles();
  pitch = signed_angle(oRotation.x);
  yaw = oRotation.y;
}

void SwipeRotationPlayer::update() { walk_touches(); }

void SwipeRotationPlayer::touch_began(const engine::Touch& t) { touch2Watch = t.finger; }

void SwipeRotationPlayer::touch_moved(const engine::Touch& t) {
  // Each moving finger is reported; only the watched one turns the object,
  // so a second finger moving too does not double the turn.
  if (t.finger != touch2Watch) return;
  const float dt = static_cast<float>(engine().clock().delta());
  // Screen y runs down; a swipe up is a positive movement here, as the pitch reads it.
  const float dx = t.delta.x;
  const float dy = -t.delta.y;
  pitch -= dt * (dy * rotateSpeed * static_cast<float>(invertPitch));
  yaw += dt * (dx * rotateSpeed * static_cast<float>(invertPitch));
  pitch = std::clamp(pitch, -80.0f, 80.0f);
  player->set_euler_angles({pitch, yaw, 0.0f});
}

void SwipeRotationPlayer::touch_ended_anywhere(const engine::Touch& t) {
  const auto& touches = engine().input().touches();
  const bool none_left = std::all_of(touches.begin(), touches.end(),
                                     [](const engine::Touch& o) { return o.phase == engine::TouchPhase::Ended; });
  if (t.finger == touch2Watch || none_left) touch2Watch = kNoTouch;
}

void SwipeRotationPlayer::describe(engine::TypeBuilder<SwipeRotationPlayer>& t) {
  t.field("touch2Watch", static_cast<int SwipeRotationPlayer::*>(&SwipeRotationPlayer::touch2Watch))
      .field("rotateSpeed", &SwipeRotationPlayer::rotateSpeed)
      .field("invertPitch", &SwipeRotationPlayer::invertPitch)
      .field("player", &SwipeRotationPlayer::player)
      .field("pitch", &SwipeRotationPlayer::pitch)
      .field("yaw", &SwipeRotationPlayer::yaw)
      .field("oRotation", &SwipeRotationPlayer::oRotation);
}
