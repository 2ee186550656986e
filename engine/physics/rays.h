// The ray test used by ray casts and by vehicle wheels: the closest solid
// hit, triggers passed through, one object (a car's own chassis) ignored.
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

}  // namespace engine::physics_detail
