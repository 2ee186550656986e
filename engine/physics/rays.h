// The ray test used by ray casts and by vehicle wheels: the closest solid
// hit, triggers passed through, one object (a car's own chassis) ignored.
// Boxes are hit exactly: Bullet's own casts against a convex shape are off
// by up to half a metre on a box the size of the city's ground, or miss it.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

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

// What the broadphase holds in one box, asked for once and then handed to
// several short rays inside it (a car's wheels in one step): each ray is
// offered exactly the colliders, in the same order, that cast_solid_ray
// would find for it, as long as nothing in the world moves in between.
class RayCandidates {
 public:
  // False where the world's broadphase is not the tree this relies on.
  bool gather(btCollisionWorld& world, const btVector3& lo, const btVector3& hi);
  // Whether cast() serves the ray: a short one inside the gathered box.
  bool covers(const btVector3& from, const btVector3& to) const;
  void cast(const btVector3& from, const btVector3& to, ClosestSolidRay& result) const;

 private:
  btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
  bool valid_ = false;
  std::vector<const btDbvtNode*> leaves_;  // in the order the broadphase visits them
};

}  // namespace engine::physics_detail
