// Inside the physics world: the Bullet objects, the sides of contacts, the
// touching pairs and the queue of events. Only engine/physics includes it.
#pragma once

#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/vehicle.h"
#include "engine/physics/world.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine::physics_detail {

// Broadphase groups; each mask names the groups a kind may touch. Static
// colliders never meet each other, triggers never meet triggers, rays skip
// triggers.
enum Group : int {
  kDynamic = 1 << 6,
  kKinematic = 1 << 7,
  kStatic = 1 << 8,
  kStaticTrigger = 1 << 9,
  kBodyTrigger = 1 << 10,
  kRay = 1 << 11,
};
constexpr int kSolidBodyMask = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger | kRay;
constexpr int kStaticMask = kDynamic | kKinematic | kBodyTrigger | kRay;
constexpr int kStaticTriggerMask = kDynamic | kKinematic;
constexpr int kBodyTriggerMask = kDynamic | kKinematic | kStatic;
constexpr int kRayMask = kDynamic | kKinematic | kStatic;

// A pair counts as touching from a point at this distance or closer, and
// keeps touching up to the second one: Bullet keeps manifold points of
// bodies that have parted, and a resting body hovers a hair either side of 0.
constexpr float kBeginSlop = 0.001f;
constexpr float kStaySlop = 0.005f;

enum class SideKind { Body, Static, Trigger };

struct Side;

struct ColliderEntry {
  Collider* collider = nullptr;
  std::uint32_t serial = 0;
  Side* side = nullptr;
  ColliderShape applied;  // what the shape was built from
  std::unique_ptr<btCollisionShape> shape;
  btTransform local = btTransform::getIdentity();  // relative to the side's anchor
};

struct BodyParams {
  float mass = 1.0f;
  bool gravity = true;
  bool kinematic = false;
  float drag = 0.0f, angular_drag = 0.0f;
  glm::vec3 freeze_position{0.0f}, freeze_rotation{0.0f};
  friend bool operator==(const BodyParams&, const BodyParams&) = default;
};

struct Side {
  SideKind kind = SideKind::Static;
  std::uint32_t serial = 0;
  Object* anchor = nullptr;    // the object whose pose the side takes and whose components hear its events
  Rigidbody* body = nullptr;   // Body: its own; Trigger: the body it rides on; Static: none
  std::vector<ColliderEntry*> colliders;  // solid ones in creation order; a trigger side has its one
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  bool direct = false;    // the object uses colliders[0]'s shape, its local offset folded into the pose
  bool offset = false;    // direct, and colliders[0] sits off the anchor (a body that cannot turn)
  btTransform to_anchor = btTransform::getIdentity();  // offset: from the object's pose back to the anchor's
  bool in_world = false;
  bool dirty = false;     // shape to be rebuilt
  bool marked = false;    // scratch flag for walks
  bool chassis = false;   // carries a raycast car: never swept (see apply_body_params)
  // Bodies only: the values last given to Bullet.
  BodyParams applied;
  glm::vec3 applied_velocity{0.0f}, applied_angular{0.0f};

  btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
  bool dynamic() const { return kind == SideKind::Body && !applied.kinematic; }
};

struct Pair {
  std::uint64_t key = 0;
  Side* a = nullptr;  // the older side
  Side* b = nullptr;
  bool trigger = false;
  Handle rep_a, rep_b;     // the colliders of each side that touched last
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from b towards a
};

// A pair found touching in this step's manifolds.
struct Touch {
  std::uint64_t key = 0;
  Side* a = nullptr;
  Side* b = nullptr;
  bool trigger = false;
  float distance = 0.0f;  // of the deepest point
  Handle rep_a, rep_b;
  glm::vec3 point{0.0f}, normal{0.0f};
};

enum class Hook { Begin, Stay, End, TriggerEnter };

// Bullet's world, with a look at the contacts it predicted for swept (fast)
// bodies in the last step. Such a contact may turn a body aside within the
// step (a bullet grazing a rounded side), so that it never lies against what
// it met when the step's touches are read.
class SweptWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  bool predicted(const btPersistentManifold* m) const {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
      if (m_predictiveManifolds[i] == m) return true;
    return false;
  }
};

// One call to make, held by handles: handlers run between deliveries and may
// change anything.
struct Delivery {
  Hook hook = Hook::Begin;
  Handle receiver, other, other_collider, other_body;
  glm::vec3 point{0.0f}, normal{0.0f};
};

class WorldCore {
 public:
  explicit WorldCore(Scene& scene);
  ~WorldCore();

  Scene& scene() const { return scene_; }
  PhysicsWorld* owner = nullptr;

  void add_body(Rigidbody& body);
  void remove_body(Rigidbody& body);
  void add_collider(Collider& collider);
  void remove_collider(Collider& collider);

  void step(double dt);
  void moved(Object& object);
  std::optional<RayHit> ray_cast(const glm::vec3& origin, const glm::vec3& direction, float max_distance) const;

  glm::vec3 gravity() const { return gravity_; }
  void set_gravity(const glm::vec3& g);
  std::int64_t steps() const { return steps_; }
  // Inside Bullet's own step, when nothing the game does can move anything.
  bool in_bullet_step() const { return in_bullet_step_; }

  RaycastCar& add_vehicle(Rigidbody& chassis);
  void remove_vehicle(RaycastCar& car);

  btDiscreteDynamicsWorld& bullet() { return *world_; }
  static Side* side_of(const btCollisionObject* o) { return o ? static_cast<Side*>(o->getUserPointer()) : nullptr; }
  static ColliderEntry* collider_at(const Side& side, int child);
  // The nearest body in the world at or above the collider's object.
  static Rigidbody* body_of(const Collider& c);
  // The body a collider in the world moves with (for a trigger: rides on).
  static Rigidbody* collider_body(const Collider& c);
  static btRigidBody* rigid_of(const Rigidbody& rb);
  static Side* chassis_side(const Rigidbody& rb);
  // A body or collider, told by its registered type without a cast.
  bool physics_type(const Component& c) const;

 private:
  // Membership (world.cpp).
  Side& new_side(SideKind kind, Object& anchor);
  void destroy_side(Side& side);
  void place(ColliderEntry& entry);    // into the side it belongs to
  void unplace(ColliderEntry& entry);  // out of its side
  void rehome(ColliderEntry& entry);   // into another side if its body changed
  void rehome_below(Object& root);
  void drop_entry(ColliderEntry& entry);
  void mark_dirty(Side& side);  // its shape is rebuilt at the next rebuild_dirty
  void rebuild_dirty();
  void remove_destroyed();
  bool tearing_down() const { return !can_deliver(); }
  bool can_deliver() const;

  // Shapes and poses (sides.cpp).
  void build_shape(ColliderEntry& entry);
  void rebuild(Side& side);
  static bool direct_body(const Side& side);  // with its local offsets worked out
  void refresh_pose(Side& side, bool teleport);
  void attach_to_bullet(Side& side);
  void detach_from_bullet(Side& side);
  void apply_body_params(Side& side);
  void set_body_velocity(Side& side, const glm::vec3& v, const glm::vec3& w);
  btVector3 inertia_of(Side& side, float mass) const;

  // A step (world.cpp).
  void sync_before_step(float dt);
  void refresh_moving();
  void write_back();

  // Events (events.cpp).
  void end_pairs_of(Side& side);
  void gather_events();
  void queue_pair(const Pair& pair, Hook hook);
  void drain();
  void deliver(const Delivery& d);

  Scene& scene_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;  // before world_: it outlives the world's pair cache
  std::unique_ptr<SweptWorld> world_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::int64_t steps_ = 0;
  std::uint64_t seen_destroy_marks_ = 0;

  std::uint32_t next_serial_ = 1;
  std::vector<std::unique_ptr<Side>> sides_;  // creation order
  std::vector<Side*> dirty_;   // the sides marked dirty, each once
  std::vector<Side*> moving_;  // the bodies and riding triggers among them, in the same order
  bool moving_stale_ = true;
  const TypeInfo* body_type_ = nullptr;
  const TypeInfo* box_type_ = nullptr;
  const TypeInfo* capsule_type_ = nullptr;
  std::vector<std::unique_ptr<ColliderEntry>> entries_;  // creation order
  // The entries as the step's look for changed colliders reads them, side by
  // side in memory: each collider's fields are compared with what its shape
  // was built from without a call through the collider (sides.cpp).
  struct Poll {
    const Collider* collider = nullptr;
    ColliderEntry* entry = nullptr;
    bool box = false;
    ColliderShape applied;
  };
  std::vector<Poll> polls_;  // in the order of entries_
  bool polls_stale_ = true;
  std::unordered_map<const Object*, Side*> static_sides_;  // look-up only, never walked
  std::vector<Pair> pairs_;  // touching pairs, by key
  std::vector<Delivery> queue_;
  bool stepping_ = false;
  bool in_bullet_step_ = false;
  bool draining_ = false;
  std::vector<std::unique_ptr<RaycastCar>> vehicles_;
  std::vector<std::pair<int, Side*>> bodies_scratch_;
  std::vector<Touch> touches_;
  // What a move's walk found below each object that moves (the walkers
  // move every frame): good while no physics component came or went and no
  // object was moved under a new parent since (layout_stamp_ counts those).
  struct MoveScan {
    std::uint64_t stamp = 0;  // 0: never walked
    const Object* parent = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
  };
  std::unordered_map<const Object*, MoveScan> scans_;
  std::uint64_t layout_stamp_ = 1;
  std::vector<Object*> moved_stack_;
  std::vector<Rigidbody*> moved_bodies_;
  std::vector<Collider*> moved_colliders_;
  std::vector<Side*> moved_touched_;
};

}  // namespace engine::physics_detail
