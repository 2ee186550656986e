// Ray casts against the solid colliders of the world.
#include "engine/physics/convert.h"
#include "engine/physics/rays.h"
#include "engine/physics/world_impl.h"

#include <glm/geometric.hpp>

#include <utility>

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

namespace {

// The ray's entry into a box in the box's own frame, as a share of the ray,
// and the face's normal. A ray that starts inside is no hit.
bool enters_box(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& share, btVector3& normal) {
  const btVector3 d = to - from;
  btScalar t0 = 0, t1 = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < btScalar(1e-12)) {
      if (from[i] < -half[i] || from[i] > half[i]) return false;
      continue;
    }
    btScalar near_t = (-half[i] - from[i]) / d[i], far_t = (half[i] - from[i]) / d[i];
    btScalar s = -1;  // going up the axis, the ray comes in through the lower face
    if (near_t > far_t) std::swap(near_t, far_t), s = 1;
    if (near_t > t0) t0 = near_t, axis = i, side = s;
    if (far_t < t1) t1 = far_t;
    if (t0 > t1) return false;
  }
  if (axis < 0) return false;
  share = t0;
  normal = btVector3(0, 0, 0);
  normal[axis] = side;
  return true;
}

// Hands Bullet's hits on one compound child to the result with that child's index.
struct ChildHits : btCollisionWorld::RayResultCallback {
  ChildHits(ClosestSolidRay& out, int child) : out(out), child(child) { m_closestHitFraction = out.m_closestHitFraction; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    btCollisionWorld::LocalShapeInfo info{0, child};
    r.m_localShapeInfo = &info;
    m_closestHitFraction = out.addSingleResult(r, normal_in_world);
    return m_closestHitFraction;
  }
  ClosestSolidRay& out;
  int child;
};

// Offers each collider the broadphase finds along the ray (or in the ray's
// box, for short rays) to the exact test.
class BroadphaseWalk : public btBroadphaseRayCallback {  // an AABB callback too
 public:
  BroadphaseWalk(const btVector3& from, const btVector3& to, ClosestSolidRay& result)
      : from_(from), to_(to), result_(result) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[i];
    m_signs[0] = m_rayDirectionInverse[0] < 0;
    m_signs[1] = m_rayDirectionInverse[1] < 0;
    m_signs[2] = m_rayDirectionInverse[2] < 0;
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override { return offer(proxy); }

 private:
  bool offer(const btBroadphaseProxy* proxy) {
    if (result_.m_closestHitFraction == btScalar(0)) return false;
    if (!result_.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    shape(object, object->getCollisionShape(), object->getWorldTransform(), -1);
    return true;
  }

  void shape(btCollisionObject* object, const btCollisionShape* s, const btTransform& at, int child) {
    if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btTransform inverse = at.inverse();
      btScalar share = 0;
      btVector3 normal;
      if (!enters_box(inverse * from_, inverse * to_, static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), share,
                      normal))
        return;
      btCollisionWorld::LocalShapeInfo info{0, child};
      btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, at.getBasis() * normal, share);
      if (share < result_.m_closestHitFraction) result_.addSingleResult(r, true);
      return;
    }
    if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(s);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        shape(object, compound->getChildShape(i), at * compound->getChildTransform(i), i);
      return;
    }
    // Capsules are small: Bullet's own cast is exact enough for them.
    btTransform from_t = btTransform::getIdentity(), to_t = btTransform::getIdentity();
    from_t.setOrigin(from_);
    to_t.setOrigin(to_);
    ChildHits hits(result_, child);
    btCollisionWorld::rayTestSingle(from_t, to_t, object, s, at, hits);
  }

  btVector3 from_, to_;
  ClosestSolidRay& result_;
};

}  // namespace

namespace {

// A short ray (a wheel's, a foot's) asks the broadphase for the boxes its
// own box meets, which is quicker than walking the ray through the tree.
constexpr btScalar kShort = 3;

bool short_ray(const btVector3& from, const btVector3& to) { return (to - from).length2() < kShort * kShort; }

void ray_box(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi) {
  lo = from;
  hi = from;
  lo.setMin(to);
  hi.setMax(to);
}

}  // namespace

void cast_solid_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to, ClosestSolidRay& result) {
  BroadphaseWalk walk(from, to, result);
  if (short_ray(from, to)) {
    btVector3 lo, hi;
    ray_box(from, to, lo, hi);
    world.getBroadphase()->aabbTest(lo, hi, walk);
  } else {
    world.getBroadphase()->rayTest(from, to, walk);
  }
}

bool RayCandidates::gather(btCollisionWorld& world, const btVector3& lo, const btVector3& hi) {
  leaves_.clear();
  valid_ = false;
  auto* tree = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase());
  if (!tree) return false;
  // The walk btDbvtBroadphase::aabbTest makes: its moving set, then its
  // resting one. A smaller box inside this one meets a subset of these
  // leaves in the same order (a node holds its children's boxes).
  struct Collect : btDbvt::ICollide {
    std::vector<const btDbvtNode*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back(leaf); }
  } collect;
  collect.out = &leaves_;
  const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
  for (const btDbvt& set : tree->m_sets) set.collideTV(set.m_root, bounds, collect);
  lo_ = lo;
  hi_ = hi;
  valid_ = true;
  return true;
}

bool RayCandidates::covers(const btVector3& from, const btVector3& to) const {
  if (!valid_ || !short_ray(from, to)) return false;
  btVector3 lo, hi;
  ray_box(from, to, lo, hi);
  for (int i = 0; i < 3; ++i)
    if (lo[i] < lo_[i] || hi[i] > hi_[i]) return false;
  return true;
}

void RayCandidates::cast(const btVector3& from, const btVector3& to, ClosestSolidRay& result) const {
  BroadphaseWalk walk(from, to, result);
  btVector3 lo, hi;
  ray_box(from, to, lo, hi);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
  for (const btDbvtNode* leaf : leaves_)
    if (Intersect(leaf->volume, bounds)) walk.process(static_cast<const btDbvtProxy*>(leaf->data));
}

std::optional<RayHit> WorldCore::ray_cast(const glm::vec3& origin, const glm::vec3& direction,
                                          float max_distance) const {
  const float length = glm::length(direction);
  if (!(max_distance > 0.0f) || !(length > 0.0f)) return std::nullopt;
  const glm::vec3 to = origin + direction * (max_distance / length);
  ClosestSolidRay ray;
  cast_solid_ray(*world_, to_bt(origin), to_bt(to), ray);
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
