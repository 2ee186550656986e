// glm <-> Bullet conversions; Bullet types stay inside engine/physics.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics_detail {

// Copies vectors, rotations and poses between glm and Bullet component by component, with no
// change of axes or units.
inline btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first, Bullet's takes it last; keep the orders apart.
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(const glm::vec3& p, const glm::quat& q) { return btTransform(to_bt(q), to_bt(p)); }

}  // namespace engine::physics_detail
