// Ray casts against the solid colliders of the world.
#include "engine/physics/convert.h"
#include "engine/physics/rays.h"
#include "engine/physics/world_impl.h"

#include <glm/geometric.hpp>

namespace engine::physics_detail {

ClosestSolidRay::ClosestSolidRay(const btCollisionObject* ignore) : ignore_(ignore) {
  m_collisionFilterGroup = kRay;
  m_collisionFilterMask = kRayMask;
}

bool ClosestSolidRay::needsCollision(btBroadphaseProxy* proxy) const {
  return RayResultCallback::needsCollision(proxy) && proxy->m_clientObject != ignore_;
}

btScalar ClosestSolidRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) {
  if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  m_collisionObject = r.m_collisionObject;
  // For a compound shape Bullet reports the child in the triangle index.
  child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  normal = normal_in_world ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  return r.m_hitFraction;
}

std::optional<RayHit> WorldCore::ray_cast(const glm::vec3& origin, const glm::vec3& direction,
                                          float max_distance) const {
  const float length = glm::length(direction);
  if (!(max_distance > 0.0f) || !(length > 0.0f)) return std::nullopt;
  const glm::vec3 to = origin + direction * (max_distance / length);
  ClosestSolidRay ray;
  world_->rayTest(to_bt(origin), to_bt(to), ray);
  if (!ray.hasHit()) return std::nullopt;
  const Side* side = side_of(ray.m_collisionObject);
  const ColliderEntry* entry = side ? collider_at(*side, ray.child) : nullptr;
  if (!entry) return std::nullopt;
  RayHit hit;
  hit.collider = entry->collider;
  hit.object = &entry->collider->object();
  hit.body = side->kind == SideKind::Body ? side->body : nullptr;
  hit.distance = ray.m_closestHitFraction * max_distance;
  hit.point = origin + direction * (hit.distance / length);
  hit.normal = ray.normal.length2() > 0.0f ? to_glm(ray.normal.normalized()) : glm::vec3(0.0f);
  return hit;
}

}  // namespace engine::physics_detail
