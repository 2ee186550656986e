// Helicopter flight: the engine force, the touch input each frame, lift,
// movement and tilt each physics step, and the keyboard report.
#include "vehicles/helicopter_controller.h"

#include "engine/clock.h"
#include "engine/engine.h"

#include <glm/common.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The physics step in seconds; update also adds it, scaled, once per frame rather than per second
// of frame time.
constexpr float d = static_cast<float>(engine::Clock::kFixedStep);

// A blend whose fraction is held to [0, 1].
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The yaw, in degrees, of a rotation made of pitch, yaw and roll.
float yaw_of(const glm::quat& q) {
  float y, x, z;
  // The outputs come in the order y, x, z. Taking yaw out first keeps pitch and roll from leaking
  // into it; the result lies between -180 and 180 degrees.
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return glm::degrees(y);
}

}  // namespace

void HelicopterFlight::set_EngineForce(float value) {
  // Each output has its own ceiling: at 50 the main rotor's 4000 is cut to 3000, the sub rotor
  // gets 2000 and the pitch of 1.25 becomes 1.2. The stored force is not clamped and may be
  // negative.
  MainRotorController->set_speed(std::clamp(80.0f * value, 0.0f, 3000.0f));
  SubRotorController->set_speed(std::clamp(40.0f * value, 0.0f, 3000.0f));
  HelicopterSound->pitch = std::clamp(value / 40.0f, 0.0f, 1.2f);
  // The package's engine value is optional; the cast truncates towards zero.
  if (platform::HelicopterControlPanel* panel = ControlPanel.try_get())
    panel->show_engine_value("Engine value [ " + std::to_string(static_cast<int>(value)) + " ] ");
  _engineForce = value;
}

// Shows the second of each pair and hides the first; CamChange2 does the reverse.
void HelicopterFlight::CamChange1() {
  Camera1->set_active(false);
  Camera2->set_active(true);
  Cam1->set_active(false);
  Cam2->set_active(true);
}

void HelicopterFlight::CamChange2() {
  Camera1->set_active(true);
  Camera2->set_active(false);
  Cam1->set_active(true);
  Cam2->set_active(false);
}

void HelicopterFlight::start() {
  ControlPanel->subscribe(*this);
  if (!start_resets_) return;
  set_EngineForce(0.0f);
  isUp = islow = isforward = IsLeft = IsRight = IsBackward = false;
}

void HelicopterFlight::add_move(const glm::vec2& increment) {
  // Clamped at every add, so a held button cannot build up a reserve beyond 1 that a reverse input
  // would first have to undo.
  hMove.x = std::clamp(hMove.x + increment.x, -1.0f, 1.0f);
  hMove.y = std::clamp(hMove.y + increment.y, -1.0f, 1.0f);
}

void HelicopterFlight::update() {
  // The limit is tested before the add: at exactly 200 one more step gives 200.5, and the rise
  // stops there. The step is per frame.
  if (isUp && EngineForce() <= 200.0f) set_EngineForce(EngineForce() + 0.5f);
  if (islow) {
    // Negative values return to 0 before the subtraction, so holding this button alone settles at
    // minus engine_down_ rather than sinking further.
    if (EngineForce() < 0.0f) set_EngineForce(0.0f);
    set_EngineForce(EngineForce() - engine_down_);
  }
  // Three sub-steps, each adding the increments as they stand; tempX carries
  // the last sideways increment into the next frame's first sub-step. A
  // button not held adds nothing, so an untouched helicopter hovers.
  tempY = isforward ? 10.0f * d : 0.0f;
  add_move({tempX, tempY});
  tempX = IsRight ? 10.0f * d : 0.0f;
  add_move({tempX, tempY});
  // The order weights the directions. With d at 0.02 one increment is 0.2: forward counts in the
  // first two sub-steps, 0.4 a frame, backward in the last alone, 0.2. Right counts once; left
  // counts here and again in the next frame's first.
  tempX = IsLeft ? -10.0f * d : 0.0f;
  tempY = IsBackward ? -10.0f * d : 0.0f;
  add_move({tempX, tempY});
}

void HelicopterFlight::fixed_update() {
  engine::Rigidbody& body = *HelicopterModel;
  engine::Object& heli = body.object();
  const float mass = body.mass;

  // Lift: the full engine force at height 0, nothing from the effective height up.
  const float h = heli.position().y;
  // With an EffectiveHeight of 100 and a height of 25, c is 0.25 and three quarters of the force
  // remain. Zero or less would break the division, so it means no lift from height 0 up.
  const float c = EffectiveHeight > 0.0f ? std::clamp(h / EffectiveHeight, 0.0f, 1.0f) : (h >= 0.0f ? 1.0f : 0.0f);
  // Multiplying by mass makes the acceleration independent of it. The force follows the body's own
  // up axis, so tilting turns part of the lift sideways.
  body.add_relative_force({0.0f, lerp(0.0f, EngineForce(), 1.0f - c) * mass, 0.0f});

  // Move: flying forward turns harder; backward input gives no reverse thrust.
  const float t = std::max(0.0f, hMove.y);
  // With hMove (0.5, 1) and turnTiltForcePercent 3, t is 1 and turn is 0.5 * (3 - 1) = 1. At
  // hMove.y of 0 or less, t is 0 and turn stays 0.5.
  const float turn = lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::abs(hMove.y)), t);
  hTurn = lerp(hTurn, TurnForce * turn, d * TurnForce);
  body.add_relative_torque({0.0f, hTurn * mass, 0.0f});
  body.add_relative_force({0.0f, 0.0f, std::max(0.0f, ForwardForce * hMove.y * mass)});

  // Tilt: nose down with forward input, banked into a sideways one; the yaw stays the body's.
  hTilt.x = lerp(hTilt.x, hMove.x * TurnTiltForce, d);
  // Each step closes the fraction d of the gap, so the tilt trails the input by roughly a second.
  hTilt.y = lerp(hTilt.y, hMove.y * ForwardTiltForce, d);
  // Written straight to the rotation, so pitch and roll from the physics are replaced each step;
  // only the yaw turned by the torque carries over.
  heli.set_local_rotation(engine::quat_from_euler({hTilt.y, yaw_of(heli.local_rotation()), -hTilt.x}));
}

void HelicopterFlight::OnKeyPressed(const std::vector<platform::HelicopterKey>& held) {
  using Key = platform::HelicopterKey;
  // Without a direction key the input returns one d towards the centre per step.
  float ty = hMove.y > 0.0f ? -d : (hMove.y < 0.0f ? d : 0.0f);
  float tx = hMove.x > 0.0f ? -d : (hMove.x < 0.0f ? d : 0.0f);
  // The keys assign tx and ty rather than add to them, so of two opposite keys the later in held
  // wins.
  for (Key key : held) {
    switch (key) {
      case Key::SpeedUp:
        services().log.write("moving");
        set_EngineForce(EngineForce() + 0.5f);
        break;
      case Key::SpeedDown:
        set_EngineForce(EngineForce() - 0.5f);
        if (EngineForce() < 0.0f) set_EngineForce(0.0f);
        break;
      case Key::Forward: if (!IsOnGround) ty = d; break;
      case Key::Back: if (!IsOnGround) ty = -d; break;
      case Key::Left: if (!IsOnGround) tx = -d; break;
      case Key::Right: if (!IsOnGround) tx = d; break;
      case Key::TurnLeft:
      case Key::TurnRight:
        if (!IsOnGround) {
          const float sign = key == Key::TurnLeft ? -1.0f : 1.0f;
          engine::Rigidbody& body = *HelicopterModel;
          // Acts on the body at once, past hMove and hTurn. With turnForcePercent 1.5 and hMove.y
          // 1 the torque is 0.5 times the mass.
          body.add_relative_torque({0.0f, sign * (turnForcePercent - std::abs(hMove.y)) * body.mass, 0.0f});
        }
        break;
    }
  }
  hMove.x = std::clamp(hMove.x + tx, -1.0f, 1.0f);
  hMove.y = std::clamp(hMove.y + ty, -1.0f, 1.0f);
}

template <class T>
void HelicopterFlight::describe_flight(engine::TypeBuilder<T>& t) {
  // Members of the shared flight, seen as members of T for the registry.
  const auto f = [](auto HelicopterFlight::*member) {
    using F = std::remove_reference_t<decltype(std::declval<HelicopterFlight&>().*member)>;
    return static_cast<F T::*>(member);
  };
  const auto op = [](void (HelicopterFlight::*fn)()) { return static_cast<void (T::*)()>(fn); };
  t.field("HelicopterSound", f(&HelicopterFlight::HelicopterSound))
      .field("ControlPanel", f(&HelicopterFlight::ControlPanel))
      .field("HelicopterModel", f(&HelicopterFlight::HelicopterModel))
      .field("MainRotorController", f(&HelicopterFlight::MainRotorController))
      .field("SubRotorController", f(&HelicopterFlight::SubRotorController))
      .field("TurnForce", f(&HelicopterFlight::TurnForce))
      .field("ForwardForce", f(&HelicopterFlight::ForwardForce))
      .field("ForwardTiltForce", f(&HelicopterFlight::ForwardTiltForce))
      .field("TurnTiltForce", f(&HelicopterFlight::TurnTiltForce))
      .field("EffectiveHeight", f(&HelicopterFlight::EffectiveHeight))
      .field("turnTiltForcePercent", f(&HelicopterFlight::turnTiltForcePercent))
      .field("turnForcePercent", f(&HelicopterFlight::turnForcePercent))
      .field("_engineForce", f(&HelicopterFlight::_engineForce))
      .field("hMove", f(&HelicopterFlight::hMove))
      .field("hTilt", f(&HelicopterFlight::hTilt))
      .field("hTurn", f(&HelicopterFlight::hTurn))
      .field("IsOnGround", f(&HelicopterFlight::IsOnGround))
      .field("isUp", f(&HelicopterFlight::isUp))
      .field("islow", f(&HelicopterFlight::islow))
      .field("isforward", f(&HelicopterFlight::isforward))
      .field("IsLeft", f(&HelicopterFlight::IsLeft))
      .field("IsRight", f(&HelicopterFlight::IsRight))
      .field("IsBackward", f(&HelicopterFlight::IsBackward))
      .field("tempY", f(&HelicopterFlight::tempY))
      .field("tempX", f(&HelicopterFlight::tempX))
      .field("Cam1", f(&HelicopterFlight::Cam1))
      .field("Cam2", f(&HelicopterFlight::Cam2))
      .field("Camera1", f(&HelicopterFlight::Camera1))
      .field("Camera2", f(&HelicopterFlight::Camera2))
      .handler("Gopointerdownhigh", op(&HelicopterFlight::Gopointerdownhigh))
      .handler("gopointeruphigh", op(&HelicopterFlight::gopointeruphigh))
      .handler("Gopointerdownlow", op(&HelicopterFlight::Gopointerdownlow))
      .handler("Gopointeruplow", op(&HelicopterFlight::Gopointeruplow))
      .handler("GoPointerDownForward", op(&HelicopterFlight::GoPointerDownForward))
      .handler("GoPointerUpForward", op(&HelicopterFlight::GoPointerUpForward))
      .handler("RightpointerDown", op(&HelicopterFlight::RightpointerDown))
      .handler("RightPointerUp", op(&HelicopterFlight::RightPointerUp))
      .handler("LeftPointerDown", op(&HelicopterFlight::LeftPointerDown))
      .handler("LeftPointerUp", op(&HelicopterFlight::LeftPointerUp))
      .handler("BackWardPointerDown", op(&HelicopterFlight::BackWardPointerDown))
      .handler("BacWardPointerUp", op(&HelicopterFlight::BacWardPointerUp))
      .handler("CamChange1", op(&HelicopterFlight::CamChange1))
      .handler("CamChange2", op(&HelicopterFlight::CamChange2))
      .handler("EngineForce", static_cast<void (T::*)(float)>(&HelicopterFlight::set_EngineForce));
}

// The template's body is in this file, so each T that describes itself through it needs an
// instantiation here.
template void HelicopterFlight::describe_flight(engine::TypeBuilder<HelicopterControllerlvl19>&);
template void HelicopterFlight::describe_flight(engine::TypeBuilder<HelicopterController>&);
