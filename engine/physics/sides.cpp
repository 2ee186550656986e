// Bullet shapes and objects for the sides of the world: building a side's
// shape from its colliders, putting it in Bullet, its pose and body settings.
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/physics/convert.h"
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 5e-4f;  // half size of the thinnest shape Bullet is given
constexpr float kBoxMargin = 0.04f;

glm::vec3 world_scale(const Object& o) {
  glm::vec3 s(1.0f);
  for (const Object* p = &o; p; p = p->parent()) s *= p->local_scale();
  return glm::abs(s);
}

bool is_identity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1.0f) < 1e-6f;
}

// Bullet's damping keeps (1 - d)^dt of the speed per step; drag asks for 1 / (1 + drag x dt).
btScalar damping_for(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const double dt = Clock::kFixedStep;
  return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt));
}

bool all_frozen(const glm::vec3& frozen) { return frozen.x >= 0.5f && frozen.y >= 0.5f && frozen.z >= 0.5f; }

btVector3 free_axes(const glm::vec3& frozen) {
  return btVector3(frozen.x >= 0.5f ? 0.0f : 1.0f, frozen.y >= 0.5f ? 0.0f : 1.0f, frozen.z >= 0.5f ? 0.0f : 1.0f);
}

float thinnest(const btCollisionShape& shape) {
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    return std::min({h.x(), h.y(), h.z()});
  }
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) return static_cast<const btCapsuleShape&>(shape).getRadius();
  return 0.0f;
}

}  // namespace

void WorldCore::build_shape(ColliderEntry& entry) {
  const ColliderShape& form = entry.applied;
  const glm::vec3 scale = world_scale(entry.collider->object());
  if (form.kind == ColliderShape::Kind::Box) {
    const glm::vec3 half = glm::max(glm::abs(form.size) * scale * 0.5f, glm::vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    // The margin lies inside a box; thin boxes get a thinner one.
    box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    entry.shape = std::move(box);
    return;
  }
  const int axis = std::clamp(form.axis, 0, 2);
  const float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float radius = std::max(std::abs(form.size.x) * radial, kMinExtent);
  const float length = std::max(std::abs(form.size.y) * scale[axis] - 2.0f * radius, 0.0f);
  if (axis == 0)
    entry.shape = std::make_unique<btCapsuleShapeX>(radius, length);
  else if (axis == 2)
    entry.shape = std::make_unique<btCapsuleShapeZ>(radius, length);
  else
    entry.shape = std::make_unique<btCapsuleShape>(radius, length);
}

// A body with one collider needs no compound round it when the collider
// sits at the body's origin, or when the body cannot turn: then where its
// centre of mass lies changes nothing in how it moves (the city's walkers
// and the hero, capsules lifted to stand on their feet).
bool WorldCore::direct_body(const Side& side) {
  return side.colliders.size() == 1 &&
         (is_identity(side.colliders[0]->local) || all_frozen(side.applied.freeze_rotation));
}

void WorldCore::rebuild(Side& side) {
  side.dirty = false;
  detach_from_bullet(side);
  const glm::vec3 anchor_pos = side.anchor->position();
  const glm::quat anchor_rot = side.anchor->rotation();
  const glm::quat inverse = glm::inverse(anchor_rot);
  for (ColliderEntry* e : side.colliders) {
    const Object& o = e->collider->object();
    const glm::vec3 p(o.world_matrix() * glm::vec4(e->applied.center, 1.0f));
    e->local = to_bt(inverse * (p - anchor_pos), glm::normalize(inverse * o.rotation()));
  }

  btCollisionShape* shape = &side.empty;
  side.direct = side.offset = false;
  side.to_anchor.setIdentity();
  side.compound.reset();
  if (side.colliders.size() == 1 && (side.kind != SideKind::Body || direct_body(side))) {
    side.direct = true;
    // A body's pose goes back to its anchor after each step; at its origin
    // the collider's pose is the anchor's.
    side.offset = side.kind == SideKind::Body && !is_identity(side.colliders[0]->local);
    if (side.offset) side.to_anchor = side.colliders[0]->local.inverse();
    shape = side.colliders[0]->shape.get();
  } else if (!side.colliders.empty()) {
    side.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(side.colliders.size()));
    for (ColliderEntry* e : side.colliders) side.compound->addChildShape(e->local, e->shape.get());
    shape = side.compound.get();
  }

  if (!side.object) {
    side.object = std::make_unique<btCollisionObject>();
    side.object->setUserPointer(&side);
  }
  side.object->setCollisionShape(shape);

  const btTransform anchor = to_bt(anchor_pos, anchor_rot);
  const btTransform pose = side.direct ? anchor * side.colliders[0]->local : anchor;
  side.object->setWorldTransform(pose);
  side.object->setInterpolationWorldTransform(pose);

  switch (side.kind) {
    case SideKind::Body:
      apply_body_params(side);
      break;
    case SideKind::Static:
      side.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      break;
    case SideKind::Trigger:
      side.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                     (side.body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                : btCollisionObject::CF_STATIC_OBJECT));
      if (side.body) side.object->forceActivationState(DISABLE_DEACTIVATION);
      break;
  }
  attach_to_bullet(side);
}

void WorldCore::attach_to_bullet(Side& side) {
  if (side.in_world) return;
  switch (side.kind) {
    case SideKind::Body: {
      const int group = side.applied.kinematic ? kKinematic : kDynamic;
      world_->addRigidBody(side.rigid(), group, side.colliders.empty() ? 0 : kSolidBodyMask);
      side.rigid()->forceActivationState(DISABLE_DEACTIVATION);  // bodies never sleep: see apply_body_params
      break;
    }
    case SideKind::Static:
      world_->addCollisionObject(side.object.get(), kStatic, kStaticMask);
      break;
    case SideKind::Trigger:
      if (side.body)
        world_->addCollisionObject(side.object.get(), kBodyTrigger, kBodyTriggerMask);
      else
        world_->addCollisionObject(side.object.get(), kStaticTrigger, kStaticTriggerMask);
      break;
  }
  // What stands still sleeps: Bullet then leaves its bounding box alone each
  // step (the city has hundreds). A move refreshes it (refresh_pose).
  if (side.kind == SideKind::Static || (side.kind == SideKind::Trigger && !side.body))
    side.object->forceActivationState(ISLAND_SLEEPING);
  side.in_world = true;
}

void WorldCore::detach_from_bullet(Side& side) {
  if (!side.in_world) return;
  if (side.kind == SideKind::Body)
    world_->removeRigidBody(side.rigid());
  else
    world_->removeCollisionObject(side.object.get());
  side.in_world = false;
}

btVector3 WorldCore::inertia_of(Side& side, float mass) const {
  if (side.colliders.empty()) return btVector3(1.0f, 1.0f, 1.0f) * (mass / 6.0f);  // a 1 m cube
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  side.object->getCollisionShape()->calculateLocalInertia(mass, inertia);
  return inertia;
}

void WorldCore::apply_body_params(Side& side) {
  btRigidBody& r = *side.rigid();
  const BodyParams& p = side.applied;
  const int flags =
      r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (p.kinematic) {
    r.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    // Kinematic but never static: Bullet then keeps it among the moving
    // bodies and works out its velocity from each move.
    r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    const float mass = std::max(p.mass, kMinMass);
    r.setMassProps(mass, inertia_of(side, mass));
    r.setCollisionFlags(flags);
  }
  r.updateInertiaTensor();
  r.setGravity(p.gravity && !p.kinematic ? to_bt(gravity_) : btVector3(0.0f, 0.0f, 0.0f));
  r.setDamping(damping_for(p.drag), damping_for(p.angular_drag));
  const btVector3 linear = free_axes(p.freeze_position);
  const btVector3 angular = free_axes(p.freeze_rotation);
  r.setLinearFactor(linear);
  r.setAngularFactor(angular);
  // The factors only stop forces; a frozen axis must also lose its speed.
  r.setLinearVelocity(r.getLinearVelocity() * linear);
  r.setAngularVelocity(r.getAngularVelocity() * angular);
  // Fast bodies (bullets) are swept so that they cannot pass through a thin
  // collider within one step. A car's chassis is not: its centre of mass
  // sits on the ground between its wheels, and the sweep's sphere round it
  // would catch the road and drag the car down at speed.
  float thin = 0.0f;
  for (const ColliderEntry* e : side.colliders) {
    const float t = thinnest(*e->shape);
    thin = thin == 0.0f ? t : std::min(thin, t);
  }
  r.setCcdMotionThreshold(p.kinematic || side.chassis ? 0.0f : thin);
  r.setCcdSweptSphereRadius(0.8f * thin);
  // Bodies never sleep: a sleeping body misses what changes around it (a
  // ground switched off, a box moved into it), and a game this size can
  // afford to keep all of them awake.
  r.forceActivationState(DISABLE_DEACTIVATION);
}

void WorldCore::set_body_velocity(Side& side, const glm::vec3& v, const glm::vec3& w) {
  btRigidBody& r = *side.rigid();
  r.setLinearVelocity(to_bt(v) * r.getLinearFactor());
  r.setAngularVelocity(to_bt(w) * r.getAngularFactor());
  side.applied_velocity = v;
  side.applied_angular = w;
}

void WorldCore::refresh_pose(Side& side, bool teleport) {
  const btTransform anchor = to_bt(side.anchor->position(), side.anchor->rotation());
  const btTransform pose = side.direct ? anchor * side.colliders[0]->local : anchor;
  if (side.dynamic()) {
    side.rigid()->setCenterOfMassTransform(pose);  // a teleport keeps the velocity
  } else {
    // Kinematic bodies and riding triggers: the interpolation pose stays, so
    // Bullet sees the move as motion over the step.
    side.object->setWorldTransform(pose);
    if (teleport && side.kind != SideKind::Body) side.object->setInterpolationWorldTransform(pose);
  }
  if (side.in_world) world_->updateSingleAabb(side.object.get());
}

}  // namespace engine::physics_detail
