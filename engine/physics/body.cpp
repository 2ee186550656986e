// Rigidbody: joining and leaving the world, and forces waiting for the next step.
#include "engine/physics/body.h"

#include "engine/physics/world_impl.h"
#include "engine/scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

// Ties a body to the physics world and collects the pushes it is given between steps. on_enable
// looks the world up once and keeps the pointer, which on_disable and the destructor reuse;
// world() falls back to a fresh lookup without storing it. The add calls only sum vectors, one
// accumulator per force mode, so repeated calls add up until clear_pending zeroes them.
PhysicsWorld* Rigidbody::world() const { return world_ ? world_ : scene().system<PhysicsWorld>(); }

void Rigidbody::on_enable() {
  if (!world_) world_ = scene().system<PhysicsWorld>();
  if (world_) world_->core().add_body(*this);
}

void Rigidbody::on_disable() {
  // Without a step to blend, drawn_correction gives identity, so a body enabled again is not drawn
  // between poses from before it left.
  stepped_ = false;
  if (world_) world_->core().remove_body(*this);
}

glm::mat4 Rigidbody::drawn_correction(float share) const {
  if (!stepped_ || !side_) return glm::mat4(1.0f);
  const Object& o = object();
  const glm::vec3 at = o.position();
  // Compared exactly: any difference from the pose the step left counts as a move by the game.
  if (at != step_to_pos_ || o.rotation() != step_to_rot_) return glm::mat4(1.0f);
  share = std::clamp(share, 0.0f, 1.0f);
  // From x = 0 to x = 4 with share 0.25, drawn_pos is x = 1, so an unturned body is shifted by -3.
  const glm::vec3 drawn_pos = glm::mix(step_from_pos_, step_to_pos_, share);
  const glm::quat drawn_rot = glm::slerp(step_from_rot_, step_to_rot_, share);
  // drawn = T(drawn_pos) R(drawn_rot) R(to)^-1 T(-to) applied to the body as it stands.
  return glm::translate(glm::mat4(1.0f), drawn_pos) * glm::mat4_cast(drawn_rot * glm::inverse(step_to_rot_)) *
         glm::translate(glm::mat4(1.0f), -at);
}

void Rigidbody::on_destroy() { on_disable(); }

Rigidbody::~Rigidbody() {
  // side_ is null once the body is out of the world, so nothing is removed then.
  if (side_ && world_) world_->core().remove_body(*this);
}

void Rigidbody::clear_pending() {
  force_ = accel_ = impulse_ = dv_ = glm::vec3(0.0f);
  torque_ = ang_accel_ = torque_impulse_ = dw_ = glm::vec3(0.0f);
}

void Rigidbody::add_force(const glm::vec3& force, ForceMode mode) {
  // A push refused here is dropped, not kept for when the body can take it.
  if (!side_ || isKinematic) return;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::Acceleration: accel_ += force; break;
    case ForceMode::VelocityChange: dv_ += force; break;
  }
}

void Rigidbody::add_relative_force(const glm::vec3& force, ForceMode mode) {
  add_force(object().rotation() * force, mode);
}

void Rigidbody::add_torque(const glm::vec3& torque, ForceMode mode) {
  if (!side_ || isKinematic) return;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Impulse: torque_impulse_ += torque; break;
    case ForceMode::Acceleration: ang_accel_ += torque; break;
    case ForceMode::VelocityChange: dw_ += torque; break;
  }
}

void Rigidbody::add_relative_torque(const glm::vec3& torque, ForceMode mode) {
  add_torque(object().rotation() * torque, mode);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("freezePosition", &Rigidbody::freezePosition)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .field("velocity", &Rigidbody::velocity)
      .field("angularVelocity", &Rigidbody::angularVelocity)
      .step("freeze_nothing", &Rigidbody::freeze_nothing);
}

}  // namespace engine
