// Objects: activation, the transform hierarchy and component look-up.
#include "engine/object.h"

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/refs.h"
#include "engine/scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace engine {

// Keeps the tree of scene objects, where each object is owned by its parent's child list or by the
// scene's root list. The local pose is what is stored; world matrix, inverse and rotation are
// worked out on demand and cached, and pose_changed() marks them stale down the branch. Activity
// flows down the same tree through refresh_active(), which also has the scene refresh the
// components.
ObjectRef::ObjectRef(Object* object) {
  if (object) handle_ = object->handle();
}

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  handle_ = Slots::add(this);
}

Object::~Object() {
  // Components first: their handles die before the object's.
  components_.clear();
  // Children go while this object still has its handle; left to member destruction, they would go
  // after its removal.
  children_.clear();
  Slots::remove(handle_);
}

void Object::set_name(std::string name) {
  name_ = std::move(name);
  scene_->note_change();
}

void Object::set_tag(std::string tag) {
  tag_ = std::move(tag);
  scene_->note_change();
}

Object* Object::child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

bool Object::is_within(const Object& ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A root has no parent, so the scene's running state stands in for the parent's activity.
  refresh_active(parent_ ? parent_->active_in_scene_ : scene_->running());
}

void Object::refresh_active(bool parent_active) {
  const bool now = parent_active && active_self_ && !destroyed_;
  // Descendants depend on this object only through this flag, so if it is unchanged the whole
  // branch can be skipped.
  if (now == active_in_scene_) return;
  active_in_scene_ = now;
  scene_->note_change();
  // Every component gets the new state before the first hook runs, so a hook does not meet
  // siblings still in the old state.
  for (const auto& c : components_) c->object_live_ = now;
  if (!now) scene_->engine().end_routines_of(*this);
  // Index loops: hooks may add components or children while we walk.
  for (std::size_t i = 0; i < components_.size(); ++i) scene_->refresh_component(*components_[i]);
  // Passes the member, not the local value, because a hook above may have switched this object
  // again.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active(active_in_scene_);
}

// Moves the branch and keeps its world position and rotation; the local scale stays as it is. Null
// makes it a root.
void Object::set_parent(Object* parent) {
  if (parent == parent_) return;
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;  // never under its own child
  // Must be read before parent_ changes, as both are worked out through the old parent.
  const glm::vec3 world_pos = position();
  const glm::quat world_rot = rotation();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  std::unique_ptr<Object> self;
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() == this) {
      // Ownership is taken out first; erasing the entry while it still held the object would
      // destroy it.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  }
  parent_ = parent;
  scene_->note_change();
  stale_ = 0;  // the whole branch, whatever it held: it now hangs from another pose
  pose_changed();
  (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));
  set_position(world_pos);
  set_rotation(world_rot);
  refresh_active(parent_ ? parent_->active_in_scene_ : scene_->running());
}

// Tells same-named siblings apart by order: three called "Coin" give "/Coin", "/Coin[1]" and
// "/Coin[2]". The number can shift when an earlier one is renamed or removed.
std::string Object::path() const {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  int index = 0;
  for (const auto& s : siblings) {
    if (s.get() == this) break;
    if (s->name_ == name_) ++index;
  }
  std::string own = "/" + name_;
  if (index > 0) own += "[" + std::to_string(index) + "]";
  return (parent_ ? parent_->path() : std::string()) + own;
}

void Object::set_local_position(const glm::vec3& p) {
  local_position_ = p;
  pose_changed();
  notify_moved();
}

void Object::set_local_rotation(const glm::quat& q) {
  local_rotation_ = glm::normalize(q);
  pose_changed();
  notify_moved();
}

void Object::set_local_scale(const glm::vec3& s) {
  local_scale_ = s;
  pose_changed();
}

void Object::pose_changed() {
  // Below a stale object everything is stale already.
  if (stale_ == kAllStale) return;
  stale_ = kAllStale;
  for (const auto& c : children_) c->pose_changed();
}

// Refreshes the ancestors first, so a fresh matrix never sits below a stale one; pose_changed()
// relies on that when it stops early.
const glm::mat4& Object::cached_world_matrix() const {
  if (stale_ & kMatrixStale) {
    // Scale applies first, then rotation, then translation: with scale 2 and position (10, 0, 0),
    // the local point (1, 0, 0) lands at (12, 0, 0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                            glm::scale(glm::mat4(1.0f), local_scale_);
    world_matrix_ = parent_ ? parent_->cached_world_matrix() * local : local;
    stale_ &= ~kMatrixStale;
  }
  return world_matrix_;
}

const glm::quat& Object::cached_rotation() const {
  if (stale_ & kRotationStale) {
    world_rotation_ = parent_ ? parent_->cached_rotation() * local_rotation_ : local_rotation_;
    stale_ &= ~kRotationStale;
  }
  return world_rotation_;
}

const glm::mat4& Object::cached_inverse_world_matrix() const {
  if (stale_ & kInverseStale) {
    inverse_world_matrix_ = glm::inverse(cached_world_matrix());
    stale_ &= ~kInverseStale;
  }
  return inverse_world_matrix_;
}

glm::mat4 Object::world_matrix() const { return cached_world_matrix(); }

glm::vec3 Object::position() const {
  if (!parent_) return local_position_;
  return glm::vec3(parent_->cached_world_matrix() * glm::vec4(local_position_, 1.0f));
}

glm::quat Object::rotation() const { return cached_rotation(); }

void Object::set_position(const glm::vec3& p) {
  if (!parent_) return set_local_position(p);
  // Undoes the parent's transform: under a parent at x = 10 with scale 2, world x = 12 becomes
  // local x = 1.
  set_local_position(glm::vec3(parent_->cached_inverse_world_matrix() * glm::vec4(p, 1.0f)));
}

void Object::set_rotation(const glm::quat& q) {
  if (!parent_) return set_local_rotation(q);
  // Solves parent * local = q: with the parent turned 90 degrees about y and 120 wanted, the local
  // turn is 30.
  set_local_rotation(glm::inverse(parent_->cached_rotation()) * q);
}

// Sets both parts with one stale pass and does not call notify_moved(), unlike the ordinary
// setters.
void Object::set_pose_from_physics(const glm::vec3& p, const glm::quat& q) {
  if (parent_) {
    local_position_ = glm::vec3(parent_->cached_inverse_world_matrix() * glm::vec4(p, 1.0f));
    local_rotation_ = glm::normalize(glm::inverse(parent_->cached_rotation()) * q);
  } else {
    local_position_ = p;
    local_rotation_ = glm::normalize(q);
  }
  pose_changed();
}

glm::vec3 Object::euler_angles() const {
  // Inverse of yaw(y) * pitch(x) * roll(z).
  float y, x, z;
  // The angles come out in y, x, z order and are put back as x, y, z below. Negative ones are then
  // wrapped, so -90 reads as 270.
  glm::extractEulerAngleYXZ(glm::mat4_cast(rotation()), y, x, z);
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0) deg[i] += 360.0f;
  return deg;
}

// Rolls about z first, then pitches about x, then yaws about y. euler_angles() takes the angles
// apart in the same order, so the two must change together.
glm::quat quat_from_euler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

void Object::set_euler_angles(const glm::vec3& degrees) { set_rotation(quat_from_euler(degrees)); }

void Object::notify_moved() {
  if (scene_->running()) scene_->notify_moved(*this);
}

Component* Object::get(std::string_view type_name) const {
  for (const auto& c : components_)
    if (c->type_name() == type_name) return c.get();
  return nullptr;
}

Component& Object::add(std::string_view type_name) {
  const TypeInfo* type = scene_->engine().types().find(type_name);
  if (!type) throw ValueError("unknown component type " + std::string(type_name));
  return scene_->add_component(*this, *type);
}

void Object::remove(Component& component) {
  // Checked before the scene is asked to remove it, so a component of another object is refused.
  if (&component.object() != this) throw ValueError("that component is not on " + path());
  scene_->remove_component(component);
}

Component& Object::add(const std::type_info& type) {
  const TypeInfo* info = scene_->engine().types().find(type);
  if (!info) throw ValueError(std::string("component type is not registered: ") + type.name());
  return scene_->add_component(*this, *info);
}

}  // namespace engine
