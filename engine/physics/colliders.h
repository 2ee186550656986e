// Box and capsule colliders. A solid collider belongs to the nearest body at
// or above its object (together they form that body's shape); one without a
// body is static. A trigger collider feels what enters it and pushes nothing.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

#include <glm/vec3.hpp>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
class WorldCore;
}  // namespace physics_detail

// A collider's shape in its object's own space (before the object's scale).
struct ColliderShape {
  enum class Kind { Box, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // box: full size; capsule: (radius, height, unused)
  int axis = 1;          // capsule: 0 x, 1 y, 2 z
  bool trigger = false;
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
 public:
  // Both may be changed at run time; the world reads them before its next step.
  glm::vec3 center{0.0f};  // in the object's own space
  bool isTrigger = false;

  virtual ColliderShape shape() const = 0;

  bool in_world() const { return entry_ != nullptr; }
  // The body this collider moves with, or null (static, or not in the world).
  Rigidbody* body() const;
  PhysicsWorld* world() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  ~Collider() override;

 protected:
  template <class T>
  static void describe_common(TypeBuilder<T>& t) {
    t.field("center", static_cast<glm::vec3 T::*>(&Collider::center))
        .field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
  }

 private:
  friend class physics_detail::WorldCore;
  physics_detail::ColliderEntry* entry_ = nullptr;  // set while in the world
  PhysicsWorld* world_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};
  ColliderShape shape() const override;
  static void describe(TypeBuilder<BoxCollider>& t);
};

// A cylinder with half-sphere ends; `height` counts the ends.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // the long axis: 0 x, 1 y, 2 z
  ColliderShape shape() const override;
  static void describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace engine
