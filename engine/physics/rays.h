// The ray test used by ray casts and by vehicle wheels: the closest solid
// hit, triggers passed through, one object (a car's own chassis) ignored.
// Boxes are hit exactly: Bullet's own casts against a convex shape are off
// by up to half a metre on a box the size of the city's ground, or miss it.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class ClosestSolidRay : public btCollisionWorld::RayResultCallback {
 public:
  explicit ClosestSolidRay(const btCollisionObject* ignore = nullptr);
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override;

  int child = -1;     // the compound child hit, or -1
  btVector3 normal{0.0f, 0.0f, 0.0f};

 private:
  const btCollisionObject* ignore_;
};

// Casts from `from` to `to` through the world's broadphase and reports every
// solid hit to `result` (which keeps the closest).
void cast_solid_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to, ClosestSolidRay& result);

}  // namespace engine::physics_detail
