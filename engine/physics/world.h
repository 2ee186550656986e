// The physics world of one scene: Bullet behind the Rigidbody and collider
// components, stepped by the frame loop, with contact events and ray casts.
//
// Contacts. Each side of a contact is a body (a Rigidbody with its solid
// colliders), the static solid colliders of one object, or one trigger
// collider. After each step the world compares the touching pairs with the
// last step's and tells the components of both sides' objects (a body's own
// object, a static or trigger collider's object):
//   contact_end    a solid pair that touched and no longer does
//   contact_begin  a solid pair that touches for the first step
//   contact_stay   a solid pair that touched last step and still does
//   trigger_enter  a trigger and a solid side that begin to overlap
// in that order, each group sorted by the sides' creation in this world, the
// older side's object first. Contact::other is the other side's object,
// other_collider the collider of it that touched, other_body its body (for a
// trigger: the body the trigger rides on), normal points from the other side
// towards the receiver.
//
// A side that leaves the world (its body or last solid collider disabled,
// its object hidden or destroyed, a collider switched to trigger) ends its
// pairs at once: contact_end goes out then, while both objects still exist,
// to each side whose object is still active and not destroyed (after the
// running handler, when a handler caused it). Showing it again while it
// still overlaps starts a new contact after the next step. Objects marked
// destroyed leave the world before the next step; nothing is delivered to
// them. Components hear contacts only while enabled.
#pragma once

#include "engine/scene.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class Collider;
class Rigidbody;
class RaycastCar;
namespace physics_detail {
class WorldCore;
}

struct RayHit {
  Collider* collider = nullptr;  // the collider hit
  Object* object = nullptr;      // that collider's own object
  Rigidbody* body = nullptr;     // the body it belongs to; null for a static collider
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One step: changed fields and forces go in, Bullet steps once by dt,
  // bodies' objects take their new poses, then the events go out.
  void fixed_step(double dt) override;
  // A teleport: the bodies and colliders at and below the object follow it;
  // bodies keep their velocity.
  void on_moved(Object& object) override;

  // The closest solid collider along the ray within max_distance (triggers
  // are passed through; a collider the ray starts inside is not hit).
  std::optional<RayHit> ray_cast(const glm::vec3& origin, const glm::vec3& direction, float max_distance) const;

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& gravity);
  std::int64_t step_count() const;

  // A car on Bullet's raycast vehicle, driven by its chassis body; the world
  // owns it until remove_vehicle. It follows its chassis out of the world
  // and back (engine/physics/vehicle.h).
  RaycastCar& add_vehicle(Rigidbody& chassis);
  void remove_vehicle(RaycastCar& car);

  // The inside, for the physics components and bullet_access.h.
  physics_detail::WorldCore& core() const { return *core_; }

 private:
  std::unique_ptr<physics_detail::WorldCore> core_;
};

}  // namespace engine
