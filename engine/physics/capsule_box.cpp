// Capsule against box, worked out directly: the capsule is a segment grown
// by its radius, so the contact is that of a sphere on the segment's point
// nearest the box (and of its end spheres, so that a capsule lying on a face
// rests on both ends). Bullet's general convex test gets there by iterating,
// slowly for a small capsule on a large box (a walker on the city's ground
// slab), and every walker stands on one each step.
#include "engine/physics/bullet_setup.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <utility>

namespace engine::physics_detail {

namespace {

// The share t of the segment a + t d (0..1) nearest the box of half size h
// about the origin: the squared distance is a sum over the axes of squared
// overshoots, each quadratic between the points where the segment crosses
// the box's face planes, so the least on each stretch is found exactly.
btScalar nearest_share(const btVector3& a, const btVector3& d, const btVector3& h) {
  std::array<btScalar, 8> cuts{};
  int n = 0;
  cuts[n++] = 0;
  cuts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == btScalar(0)) continue;
    for (const btScalar face : {-h[i], h[i]}) {
      const btScalar t = (face - a[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)  // at most eight: a plain insertion sort
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  const auto distance2 = [&](btScalar t) {
    btScalar sum = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar p = a[i] + t * d[i];
      const btScalar over = p > h[i] ? p - h[i] : (p < -h[i] ? p + h[i] : btScalar(0));
      sum += over * over;
    }
    return sum;
  };
  btScalar best_t = 0, best = distance2(0);
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar t0 = cuts[k], t1 = cuts[k + 1];
    if (t1 <= t0) continue;
    const btScalar mid = (t0 + t1) / 2;
    // The faces the stretch lies outside of, and the least of their sum.
    btScalar num = 0, den = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar p = a[i] + mid * d[i];
      const btScalar face = p > h[i] ? h[i] : (p < -h[i] ? -h[i] : btScalar(0));
      if (face == btScalar(0)) continue;
      num -= d[i] * (a[i] - face);
      den += d[i] * d[i];
    }
    const btScalar t = den > 0 ? std::clamp(num / den, t0, t1) : mid;
    const btScalar d2 = distance2(t);
    if (d2 < best) best = d2, best_t = t;
  }
  return best_t;
}

class CapsuleBox : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
             const btCollisionObjectWrapper* w1, bool swapped)
      : btActivatingCollisionAlgorithm(ci, w0, w1), manifold_(ci.m_manifold), swapped_(swapped) {
    const btCollisionObject* capsule = (swapped ? w1 : w0)->getCollisionObject();
    const btCollisionObject* box = (swapped ? w0 : w1)->getCollisionObject();
    if (!manifold_ && m_dispatcher->needsCollision(capsule, box)) {
      manifold_ = m_dispatcher->getNewManifold(capsule, box);
      own_ = true;
    }
  }
  ~CapsuleBox() override {
    if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capsule_wrap = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper* box_wrap = swapped_ ? w0 : w1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsule_wrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(box_wrap->getCollisionShape());
    out->setPersistentManifold(manifold_);

    // The segment in the box's frame.
    const btTransform& box_at = box_wrap->getWorldTransform();
    const btTransform& capsule_at = capsule_wrap->getWorldTransform();
    btVector3 half_axis(0, 0, 0);
    half_axis[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 top = box_at.invXform(capsule_at(half_axis));
    const btVector3 bottom = box_at.invXform(capsule_at(-half_axis));
    const btVector3 core = box->getHalfExtentsWithoutMargin();
    const btScalar t = nearest_share(bottom, top - bottom, core);

    const btScalar threshold = manifold_->getContactBreakingThreshold();
    sphere(bottom.lerp(top, t), capsule->getRadius(), *box, box_at, threshold, out);
    // The end spheres too, unless the nearest point is already one.
    constexpr btScalar kApart = btScalar(0.01);
    if (t > kApart) sphere(bottom, capsule->getRadius(), *box, box_at, threshold, out);
    if (t < 1 - kApart) sphere(top, capsule->getRadius(), *box, box_at, threshold, out);
    if (own_ && manifold_->getNumContacts()) out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // sweeps are Bullet's own (continuous collision of fast bodies)
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (own_ && manifold_) manifolds.push_back(manifold_);
  }

  struct Create : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
      void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBox));
      return new (mem) CapsuleBox(ci, w0, w1, m_swapped);
    }
  };

 private:
  // A sphere at `centre` (in the box's frame) against the box, whose margin
  // rounds its edges: the contact on the box, its normal towards the sphere.
  static void sphere(const btVector3& centre, btScalar radius, const btBoxShape& box, const btTransform& box_at,
                     btScalar threshold, btManifoldResult* out) {
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    const btScalar margin = box.getMargin();
    btVector3 nearest = centre;
    nearest.setMax(-core);
    nearest.setMin(core);
    btVector3 normal = centre - nearest;
    const btScalar reach = radius + margin;
    const btScalar d2 = normal.length2();
    if (d2 > (reach + threshold) * (reach + threshold)) return;
    btScalar distance;
    if (d2 <= SIMD_EPSILON * SIMD_EPSILON) {
      // The centre is inside the core: out through the nearest face.
      int axis = 0;
      btScalar least = core[0] - btFabs(centre[0]);
      for (int i = 1; i < 3; ++i)
        if (core[i] - btFabs(centre[i]) < least) least = core[i] - btFabs(centre[i]), axis = i;
      normal.setZero();
      normal[axis] = centre[axis] < 0 ? btScalar(-1) : btScalar(1);
      nearest = centre;
      nearest[axis] = normal[axis] * core[axis];
      distance = -least;
    } else {
      distance = btSqrt(d2);
      normal /= distance;
    }
    const btVector3 on_box = box_at(nearest + normal * margin);
    out->addContactPoint(box_at.getBasis() * normal, on_box, distance - reach);
  }

  btPersistentManifold* manifold_ = nullptr;
  bool own_ = false;
  bool swapped_;
};

CapsuleBox::Create capsule_box;
CapsuleBox::Create box_capsule = [] {
  CapsuleBox::Create c;
  c.m_swapped = true;
  return c;
}();

}  // namespace

void use_capsule_box(btCollisionDispatcher& dispatcher) {
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsule_box);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &box_capsule);
}

void set_up_bullet(btCollisionDispatcher& dispatcher, btDbvtBroadphase& broadphase) {
  use_capsule_box(dispatcher);
  // A moving body's box in the broadphase tree reaches ahead along its
  // motion by a quarter of its own half size, so that a car at speed leaves
  // it (and is taken out, put back and checked against the whole tree
  // again) every few steps instead of every step. Wider boxes only make more
  // candidate pairs, and which shapes touch is decided exactly as before;
  // but a fast bullet's sweep meets every box on its way, so more reach
  // costs a gunfight more than it saves the traffic.
  broadphase.m_prediction = 0.25f;
}

}  // namespace engine::physics_detail
