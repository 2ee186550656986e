// The physics world: which side each body and collider belongs to, and the
// order of one step. Shapes and poses are in sides.cpp, events in events.cpp.
#include "engine/physics/world_impl.h"

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/bullet_setup.h"
#include "engine/physics/convert.h"

#include <algorithm>

namespace engine {

using physics_detail::WorldCore;

PhysicsWorld::PhysicsWorld(Scene& scene) : core_(std::make_unique<WorldCore>(scene)) { core_->owner = this; }
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::fixed_step(double dt) { core_->step(dt); }
void PhysicsWorld::on_moved(Object& object) { core_->moved(object); }
std::optional<RayHit> PhysicsWorld::ray_cast(const glm::vec3& origin, const glm::vec3& direction,
                                             float max_distance) const {
  return core_->ray_cast(origin, direction, max_distance);
}
glm::vec3 PhysicsWorld::gravity() const { return core_->gravity(); }
void PhysicsWorld::set_gravity(const glm::vec3& g) { core_->set_gravity(g); }
std::int64_t PhysicsWorld::step_count() const { return core_->steps(); }
RaycastCar& PhysicsWorld::add_vehicle(Rigidbody& chassis) { return core_->add_vehicle(chassis); }
void PhysicsWorld::remove_vehicle(RaycastCar& car) { core_->remove_vehicle(car); }

btDiscreteDynamicsWorld& dynamics_world(PhysicsWorld& world) { return world.core().bullet(); }
btRigidBody* bullet_body(const Rigidbody& body) { return WorldCore::rigid_of(body); }

namespace physics_detail {

namespace {

// Keeps the pairs the groups allow, and never a trigger with the body it rides on.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const Side* a = WorldCore::side_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Side* b = WorldCore::side_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return !rides(*a, *b) && !rides(*b, *a);
  }

 private:
  static bool rides(const Side& trigger, const Side& body) {
    return trigger.kind == SideKind::Trigger && trigger.body && body.kind == SideKind::Body &&
           body.body == trigger.body;
  }
};

BodyParams params_of(const Rigidbody& rb) {
  return {rb.mass, rb.useGravity, rb.isKinematic, rb.drag, rb.angularDrag, rb.freezePosition, rb.freezeRotation};
}

// Visits the object and everything below it.
template <class F>
void walk(Object& root, const F& visit) {
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    visit(*o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
  }
}

// The collider's fields against what its shape was built from, as its
// shape() would give them.
bool unchanged(const BoxCollider& c, const ColliderShape& s) {
  return c.center == s.center && c.size == s.size && c.isTrigger == s.trigger;
}
bool unchanged(const CapsuleCollider& c, const ColliderShape& s) {
  return c.center == s.center && c.radius == s.size.x && c.height == s.size.y && s.size.z == 0.0f &&
         c.direction == s.axis && c.isTrigger == s.trigger;
}

int depth_of(const Object& o) {
  int d = 0;
  for (const Object* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

WorldCore::WorldCore(Scene& scene) : scene_(scene), dispatcher_(&config_) {
  set_up_bullet(dispatcher_, broadphase_);
  filter_ = std::make_unique<PairFilter>();
  world_ = std::make_unique<SweptWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setForceUpdateAllAabbs(false);  // only awake objects' boxes each step (sides.cpp)
  const TypeRegistry& types = scene.engine().types();
  body_type_ = types.find<Rigidbody>();
  box_type_ = types.find<BoxCollider>();
  capsule_type_ = types.find<CapsuleCollider>();
  world_->setGravity(to_bt(gravity_));
}

WorldCore::~WorldCore() {
  vehicles_.clear();
  for (auto& s : sides_) detach_from_bullet(*s);
  sides_.clear();
  entries_.clear();
}

bool WorldCore::can_deliver() const { return scene_.running() && scene_.engine().scene() == &scene_; }

btRigidBody* WorldCore::rigid_of(const Rigidbody& rb) { return rb.side_ ? rb.side_->rigid() : nullptr; }

Rigidbody* WorldCore::body_of(const Collider& c) {
  for (const Object* o = &c.object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->side_) return rb;
  return nullptr;
}

Rigidbody* WorldCore::collider_body(const Collider& c) {
  return c.entry_ && c.entry_->side ? c.entry_->side->body : nullptr;
}

ColliderEntry* WorldCore::collider_at(const Side& side, int child) {
  if (side.colliders.empty()) return nullptr;
  if (!side.direct && child >= 0 && child < static_cast<int>(side.colliders.size())) return side.colliders[child];
  return side.colliders.front();
}

void WorldCore::set_gravity(const glm::vec3& g) {
  gravity_ = g;
  world_->setGravity(to_bt(g));
  for (auto& s : sides_)
    if (s->kind == SideKind::Body) apply_body_params(*s);
}

// ---- membership -----------------------------------------------------------

Side& WorldCore::new_side(SideKind kind, Object& anchor) {
  auto side = std::make_unique<Side>();
  side->kind = kind;
  side->serial = next_serial_++;
  side->anchor = &anchor;
  Side& ref = *side;
  sides_.push_back(std::move(side));
  moving_stale_ = true;
  return ref;
}

void WorldCore::destroy_side(Side& side) {
  end_pairs_of(side);
  if (side.kind == SideKind::Body)
    for (auto& car : vehicles_)
      if (car->vehicle_ && car->body_ == side.rigid()) car->detach();
  detach_from_bullet(side);
  if (side.kind == SideKind::Static) static_sides_.erase(side.anchor);
  if (side.dirty) std::erase(dirty_, &side);
  std::erase_if(sides_, [&](const auto& s) { return s.get() == &side; });
  moving_stale_ = true;
}

void WorldCore::place(ColliderEntry& entry) {
  Collider& c = *entry.collider;
  Rigidbody* rb = body_of(c);
  if (entry.applied.trigger) {
    Side& side = new_side(SideKind::Trigger, c.object());
    side.body = rb;
    side.colliders.push_back(&entry);
    mark_dirty(side);
    entry.side = &side;
    return;
  }
  Side* target = rb ? rb->side_ : nullptr;
  if (!target) {
    auto it = static_sides_.find(&c.object());
    if (it != static_sides_.end()) {
      target = it->second;
    } else {
      target = &new_side(SideKind::Static, c.object());
      static_sides_[&c.object()] = target;
    }
  }
  detach_from_bullet(*target);  // nothing in Bullet may see the shape list change
  auto pos = std::upper_bound(target->colliders.begin(), target->colliders.end(), entry.serial,
                              [](std::uint32_t s, const ColliderEntry* e) { return s < e->serial; });
  target->colliders.insert(pos, &entry);
  mark_dirty(*target);
  entry.side = target;
}

void WorldCore::unplace(ColliderEntry& entry) {
  Side* side = entry.side;
  if (!side) return;
  entry.side = nullptr;
  if (side->kind == SideKind::Trigger) {
    side->colliders.clear();
    destroy_side(*side);
    return;
  }
  detach_from_bullet(*side);
  std::erase(side->colliders, &entry);
  mark_dirty(*side);
  if (!side->colliders.empty()) return;  // its pairs are judged again after the next step
  if (side->kind == SideKind::Static)
    destroy_side(*side);
  else
    end_pairs_of(*side);  // a body with nothing solid left touches nothing
}

void WorldCore::rehome(ColliderEntry& entry) {
  // A solid collider on its body's own object stays with it wherever the
  // object goes (the walkers and the hero move every frame).
  if (!entry.applied.trigger && entry.side && entry.side->kind == SideKind::Body &&
      entry.side->anchor == &entry.collider->object())
    return;
  Rigidbody* rb = body_of(*entry.collider);
  if (entry.applied.trigger) {
    if (entry.side->body != rb) {
      entry.side->body = rb;
      moving_stale_ = true;
      detach_from_bullet(*entry.side);
      mark_dirty(*entry.side);
    }
    return;
  }
  const bool right = rb ? entry.side == rb->side_
                        : entry.side->kind == SideKind::Static && entry.side->anchor == &entry.collider->object();
  if (right) return;
  unplace(entry);
  place(entry);
}

void WorldCore::rehome_below(Object& root) {
  std::vector<ColliderEntry*> found;
  walk(root, [&](Object& o) {
    for (const auto& comp : o.components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->entry_) found.push_back(c->entry_);
  });
  for (ColliderEntry* e : found) rehome(*e);
}

void WorldCore::drop_entry(ColliderEntry& entry) {
  ++layout_stamp_;
  unplace(entry);
  entry.collider->entry_ = nullptr;
  std::erase_if(entries_, [&](const auto& e) { return e.get() == &entry; });
  polls_stale_ = true;
}

void WorldCore::mark_dirty(Side& side) {
  if (side.dirty) return;
  side.dirty = true;
  dirty_.push_back(&side);
}

void WorldCore::rebuild_dirty() {
  // In creation order, as they stand in sides_: Bullet's lists, and so its
  // results, follow the order the sides go back in. A rebuild marks no other
  // side, so one pass empties the list.
  if (dirty_.empty()) return;
  std::sort(dirty_.begin(), dirty_.end(), [](const Side* a, const Side* b) { return a->serial < b->serial; });
  for (std::size_t i = 0; i < dirty_.size(); ++i)
    if (dirty_[i]->dirty) rebuild(*dirty_[i]);
  dirty_.clear();
}

void WorldCore::add_body(Rigidbody& rb) {
  if (rb.side_) return;
  ++layout_stamp_;
  Side& side = new_side(SideKind::Body, rb.object());
  side.body = &rb;
  auto rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &side.empty));
  rigid->setUserPointer(&side);
  rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  side.object = std::move(rigid);
  side.applied = params_of(rb);
  mark_dirty(side);
  rb.side_ = &side;
  rb.clear_pending();
  rehome_below(rb.object());
  rebuild_dirty();
  set_body_velocity(side, rb.velocity, rb.angularVelocity);
  drain();
}

void WorldCore::remove_body(Rigidbody& rb) {
  Side* side = rb.side_;
  if (!side) return;
  ++layout_stamp_;
  rb.side_ = nullptr;  // from here on no collider finds it
  rb.clear_pending();
  std::vector<ColliderEntry*> riders = side->colliders;
  for (auto& s : sides_)
    if (s->kind == SideKind::Trigger && s->body == &rb) riders.push_back(s->colliders.front());
  for (ColliderEntry* e : side->colliders) e->side = nullptr;
  side->colliders.clear();
  destroy_side(*side);
  // Colliders that stay in the world go to the next body up, or become static;
  // those about to leave (their object is going too) leave now.
  const bool leaving_all = tearing_down();
  for (ColliderEntry* e : riders) {
    if (leaving_all || !e->collider->live())
      drop_entry(*e);
    else if (e->side)
      rehome(*e);
    else
      place(*e);
  }
  rebuild_dirty();
  drain();
}

void WorldCore::add_collider(Collider& c) {
  if (c.entry_) return;
  ++layout_stamp_;
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &c;
  entry->serial = next_serial_++;
  entry->applied = c.shape();
  ColliderEntry& ref = *entry;
  entries_.push_back(std::move(entry));
  polls_stale_ = true;
  c.entry_ = &ref;
  build_shape(ref);
  place(ref);
  rebuild_dirty();
  drain();
}

void WorldCore::remove_collider(Collider& c) {
  if (!c.entry_) return;
  drop_entry(*c.entry_);
  rebuild_dirty();
  drain();
}

void WorldCore::remove_destroyed() {
  // Only when something was marked since the last look: the walk covers every side.
  if (scene_.destroy_marks() == seen_destroy_marks_) return;
  seen_destroy_marks_ = scene_.destroy_marks();
  std::vector<Rigidbody*> bodies;
  for (auto& s : sides_)
    if (s->kind == SideKind::Body && s->anchor->destroyed()) bodies.push_back(s->body);
  for (Rigidbody* rb : bodies) remove_body(*rb);
  std::vector<ColliderEntry*> gone;
  for (auto& e : entries_)
    if (e->collider->object().destroyed()) gone.push_back(e.get());
  for (ColliderEntry* e : gone) drop_entry(*e);
}

// ---- teleports ------------------------------------------------------------

namespace {
constexpr std::size_t kMaxScans = 4096;
}  // namespace

bool WorldCore::physics_type(const Component& c) const {
  const TypeInfo* t = &c.type();
  return t == body_type_ || t == box_type_ || t == capsule_type_;
}

void WorldCore::moved(Object& root) {
  if (sides_.empty()) return;
  // A leaf with nothing physical on it (a wheel model turning, a camera) is the common move.
  if (root.children().empty() &&
      std::none_of(root.components().begin(), root.components().end(), [&](const auto& c) { return physics_type(*c); }))
    return;
  // Scratch lists kept between moves (a walking figure moves every frame).
  // Nothing below calls back into the game before drain(), so a move made
  // by a contact handler finds them free.
  std::vector<Rigidbody*>& bodies = moved_bodies_;
  std::vector<Collider*>& colliders = moved_colliders_;
  bodies.clear();
  colliders.clear();
  if (scans_.size() > kMaxScans) scans_.clear();  // objects long gone
  MoveScan& scan = scans_[&root];
  // An object moving for the first time, or under a new parent, may have
  // changed what lies below any other: every scan is walked again.
  if (scan.stamp == 0 || scan.parent != root.parent()) ++layout_stamp_;
  if (scan.stamp != layout_stamp_) {
    scan.stamp = layout_stamp_;
    scan.parent = root.parent();
    scan.bodies.clear();
    scan.colliders.clear();
    std::vector<Object*>& stack = moved_stack_;
    stack.assign(1, &root);
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      for (const auto& comp : o->components()) {
        // Most moves are of shapes alone: wheel models, cameras. The registered
        // types are exact, so the type tells the class.
        const TypeInfo* t = &comp->type();
        if (t == body_type_) {
          if (auto* rb = static_cast<Rigidbody*>(comp.get()); rb->side_) scan.bodies.push_back(rb);
        } else if (t == box_type_ || t == capsule_type_) {
          if (auto* c = static_cast<Collider*>(comp.get()); c->entry_) scan.colliders.push_back(c);
        }
      }
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
  }
  for (Rigidbody* rb : scan.bodies)
    if (rb->side_) bodies.push_back(rb);
  for (Collider* c : scan.colliders)
    if (c->entry_) colliders.push_back(c);
  if (bodies.empty() && colliders.empty()) return;
  // A move under a new parent may hand colliders to another body.
  for (Collider* c : colliders)
    if (c->entry_) rehome(*c->entry_);
  rebuild_dirty();
  std::vector<Side*>& touched = moved_touched_;
  touched.clear();
  auto touch = [&](Side* s) {
    if (s && !s->marked) s->marked = true, touched.push_back(s);
  };
  for (Rigidbody* rb : bodies) touch(rb->side_);
  for (Collider* c : colliders)
    if (c->entry_) touch(c->entry_->side);
  for (Side* s : touched) {
    s->marked = false;
    // The whole side moved with its anchor, or only some colliders under it did.
    if (s->anchor->is_within(root))
      refresh_pose(*s, true);
    else
      mark_dirty(*s);
  }
  rebuild_dirty();
  drain();
}

// ---- a step ---------------------------------------------------------------

void WorldCore::refresh_moving() {
  if (!moving_stale_) return;
  moving_stale_ = false;
  moving_.clear();
  for (auto& side : sides_)
    if (side->kind == SideKind::Body || (side->kind == SideKind::Trigger && side->body)) moving_.push_back(side.get());
}

void WorldCore::step(double dt) {
  stepping_ = true;
  remove_destroyed();
  sync_before_step(static_cast<float>(dt));
  in_bullet_step_ = true;
  world_->stepSimulation(static_cast<btScalar>(dt), 1, static_cast<btScalar>(dt));
  in_bullet_step_ = false;
  ++steps_;
  write_back();
  gather_events();
  stepping_ = false;
  drain();
}

void WorldCore::sync_before_step(float dt) {
  // Colliders: a trigger switch moves the collider to another side, any
  // other change rebuilds its shape.
  // The city has hundreds of colliders spread over memory: ask for the next
  // ones early, so their reads overlap instead of waiting one by one.
  // Colliders come and go between steps, not within this look.
  if (polls_stale_) {
    polls_stale_ = false;
    polls_.clear();
    polls_.reserve(entries_.size());
    for (auto& e : entries_) polls_.push_back(Poll{e->collider, e.get(), dynamic_cast<const BoxCollider*>(e->collider) != nullptr, e->applied});
  }
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < polls_.size(); ++i) {
    if (i + kAhead < polls_.size()) __builtin_prefetch(polls_[i + kAhead].collider);
    Poll& p = polls_[i];
    if (p.box ? unchanged(static_cast<const BoxCollider&>(*p.collider), p.applied)
              : unchanged(static_cast<const CapsuleCollider&>(*p.collider), p.applied))
      continue;
    ColliderEntry& e = *p.entry;
    const ColliderShape now = e.collider->shape();
    p.applied = now;
    if (now == e.applied) continue;
    if (now.trigger != e.applied.trigger) {
      unplace(e);
      e.applied = now;
      build_shape(e);
      place(e);
    } else {
      detach_from_bullet(*e.side);
      e.applied = now;
      build_shape(e);
      mark_dirty(*e.side);
    }
  }
  // Bodies: a kinematic switch rebuilds, other settings apply in place.
  // Only bodies and riding triggers need a look each step: the rest stand still.
  refresh_moving();
  for (Side* s : moving_) {
    if (s->kind != SideKind::Body) continue;
    const BodyParams now = params_of(*s->body);
    if (now == s->applied) continue;
    const bool kinematic_changed = now.kinematic != s->applied.kinematic;
    const bool direct_was = s->direct;
    s->applied = now;
    // Frozen turning decides whether the body's shape needs a compound.
    if (kinematic_changed || (!s->dirty && s->colliders.size() == 1 && direct_body(*s) != direct_was)) {
      detach_from_bullet(*s);
      mark_dirty(*s);
    } else if (!s->dirty) {
      // A side waiting for its rebuild still holds the shape a collider
      // change above has just replaced; the rebuild applies the settings.
      apply_body_params(*s);
    }
  }
  rebuild_dirty();

  refresh_moving();  // rebuilds may have made or dropped sides
  for (Side* sp : moving_) {
    Side& s = *sp;
    if (s.kind == SideKind::Trigger) {
      if (s.body) refresh_pose(s, false);  // rides on a body that moved last step
      continue;
    }
    if (s.kind != SideKind::Body) continue;
    Rigidbody& rb = *s.body;
    if (s.applied.kinematic) {
      refresh_pose(s, false);  // Bullet works out its velocity from the move
      rb.clear_pending();
      continue;
    }
    if (rb.velocity != s.applied_velocity || rb.angularVelocity != s.applied_angular)
      set_body_velocity(s, rb.velocity, rb.angularVelocity);
    btRigidBody& r = *s.rigid();
    const glm::vec3 force = rb.force_ + rb.accel_ * (1.0f / r.getInvMass());
    if (force != glm::vec3(0.0f)) r.applyCentralForce(to_bt(force));
    if (rb.impulse_ != glm::vec3(0.0f)) r.applyCentralImpulse(to_bt(rb.impulse_));
    if (rb.dv_ != glm::vec3(0.0f)) r.setLinearVelocity(r.getLinearVelocity() + to_bt(rb.dv_) * r.getLinearFactor());
    if (rb.torque_ != glm::vec3(0.0f)) r.applyTorque(to_bt(rb.torque_));
    if (rb.torque_impulse_ != glm::vec3(0.0f)) r.applyTorqueImpulse(to_bt(rb.torque_impulse_));
    const glm::vec3 dw = rb.dw_ + rb.ang_accel_ * dt;
    if (dw != glm::vec3(0.0f)) r.setAngularVelocity(r.getAngularVelocity() + to_bt(dw) * r.getAngularFactor());
    rb.clear_pending();
  }

  for (auto& car : vehicles_) car->follow_chassis();
}

void WorldCore::write_back() {
  // Parents before children: a child's local pose is worked out from its
  // parent's new one.
  bodies_scratch_.clear();
  bool nested = false;
  for (auto& s : sides_) {
    if (s->kind != SideKind::Body) continue;
    const int depth = depth_of(*s->anchor);
    nested |= depth > 0;
    bodies_scratch_.emplace_back(depth, s.get());
  }
  if (nested)
    std::stable_sort(bodies_scratch_.begin(), bodies_scratch_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, s] : bodies_scratch_) {
    btRigidBody& r = *s->rigid();
    Rigidbody& rb = *s->body;
    if (!s->applied.kinematic) {
      const btTransform t = s->offset ? r.getWorldTransform() * s->to_anchor : r.getWorldTransform();
      rb.step_from_pos_ = s->anchor->position();
      rb.step_from_rot_ = s->anchor->rotation();
      s->anchor->set_pose_from_physics(to_glm(t.getOrigin()), to_glm(t.getRotation()));
      rb.step_to_pos_ = s->anchor->position();
      rb.step_to_rot_ = s->anchor->rotation();
      rb.stepped_ = true;
    } else {
      rb.stepped_ = false;
    }
    rb.velocity = s->applied_velocity = to_glm(r.getLinearVelocity());
    rb.angularVelocity = s->applied_angular = to_glm(r.getAngularVelocity());
  }
}

// ---- vehicles -------------------------------------------------------------

RaycastCar& WorldCore::add_vehicle(Rigidbody& chassis) {
  vehicles_.push_back(std::make_unique<RaycastCar>(*this, chassis));
  RaycastCar& car = *vehicles_.back();
  car.follow_chassis();
  return car;
}

void WorldCore::remove_vehicle(RaycastCar& car) {
  std::erase_if(vehicles_, [&](const auto& v) { return v.get() == &car; });
}

Side* WorldCore::chassis_side(const Rigidbody& rb) { return rb.side_; }

}  // namespace physics_detail
}  // namespace engine
