// Box and capsule colliders: their shapes, joining and leaving the world.
#include "engine/physics/colliders.h"

#include "engine/physics/world_impl.h"
#include "engine/scene.h"

namespace engine {

// Brings colliders into the physics world and takes them out, and turns each kind's fields into
// the one ColliderShape form. As with bodies, on_enable stores the world pointer that later
// removal relies on.
PhysicsWorld* Collider::world() const { return world_ ? world_ : scene().system<PhysicsWorld>(); }

Rigidbody* Collider::body() const { return physics_detail::WorldCore::collider_body(*this); }

void Collider::on_enable() {
  if (!world_) world_ = scene().system<PhysicsWorld>();
  if (world_) world_->core().add_collider(*this);
}

void Collider::on_disable() {
  if (world_) world_->core().remove_collider(*this);
}

void Collider::on_destroy() { on_disable(); }

Collider::~Collider() {
  // entry_ is set only while the collider is in the world, so one already taken out is skipped.
  if (entry_ && world_) world_->core().remove_collider(*this);
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  s.trigger = isTrigger;
  return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  describe_common(t);
  t.field("size", &BoxCollider::size);
}

// Radius goes in size.x and full height in size.y, (0.5, 2, 0) by default; the constant z never
// makes two equal capsules compare as different.
ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.size = glm::vec3(radius, height, 0.0f);
  s.axis = direction;
  s.trigger = isTrigger;
  return s;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  describe_common(t);
  t.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
