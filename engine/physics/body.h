// Rigidbody: an object that the physics world moves. Its colliders, on its
// object and below it, make up its shape; forces act in the next physics step.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct Side;
class WorldCore;
}  // namespace physics_detail

// How add_force and add_torque read their vector.
//   Force           newtons (newton metres), acting over the next step: dv = F / m x step
//   Impulse         newton seconds, at once: dv = J / m
//   Acceleration    m/s^2 (rad/s^2), acting over the next step, whatever the mass
//   VelocityChange  m/s (rad/s), at once, whatever the mass
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

class Rigidbody : public Component {
 public:
  // Every field may be changed at run time; the world reads the changes
  // before its next step.
  float mass = 1.0f;           // kilograms; held above a small minimum
  bool useGravity = true;
  bool isKinematic = false;    // moved only by its object's transform, pushes others
  float drag = 0.0f;           // per step the speed is divided by (1 + drag x step)
  float angularDrag = 0.05f;   // the same for the spin
  glm::vec3 freezePosition{0.0f};  // 1 on an axis holds the world position on that axis
  glm::vec3 freezeRotation{0.0f};  // 1 on an axis stops turning about that world axis
  // Read: the body's motion after the last step. Written: the body takes it
  // before the next step (a kinematic body only reports its motion). World
  // axes; metres and radians per second.
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};

  // Forces in world axes, or in the body's own axes (relative). Ignored
  // while the body is not in the world (object hidden) or is kinematic.
  void add_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void add_relative_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void add_torque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void add_relative_torque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // Frees every position and rotation axis.
  void freeze_nothing() { freezePosition = freezeRotation = glm::vec3(0.0f); }

  bool in_world() const { return side_ != nullptr; }
  PhysicsWorld* world() const;

  // For drawing only: the move that takes the body from where it stands to
  // where it is drawn, `share` of a step between its pose before the last
  // step and its pose after it. Physics steps come at 50 a second and frames
  // at the display's rate; drawn at its last step alone, a fast car would
  // jump unevenly from frame to frame. Identity when the body is not moved
  // by the world, or when the game has moved it since the step (a teleport
  // is drawn where it went).
  glm::mat4 drawn_correction(float share) const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  ~Rigidbody() override;

  static void describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class physics_detail::WorldCore;
  void clear_pending();

  physics_detail::Side* side_ = nullptr;  // set while the body is in the world
  // The world poses before and after the last step, while `stepped_` holds.
  glm::vec3 step_from_pos_{0.0f}, step_to_pos_{0.0f};
  glm::quat step_from_rot_{1, 0, 0, 0}, step_to_rot_{1, 0, 0, 0};
  bool stepped_ = false;
  PhysicsWorld* world_ = nullptr;
  // Forces waiting for the next step.
  glm::vec3 force_{0.0f}, accel_{0.0f}, impulse_{0.0f}, dv_{0.0f};
  glm::vec3 torque_{0.0f}, ang_accel_{0.0f}, torque_impulse_{0.0f}, dw_{0.0f};
};

}  // namespace engine
