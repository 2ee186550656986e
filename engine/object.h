// Objects: the named, tagged nodes of a scene tree. An object carries a
// transform relative to its parent, an own active flag, and its components.
#pragma once

#include "engine/handle.h"
#include "engine/ui_rect.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Scene;

// Euler angles in degrees (x, y, z), applied z first, then x, then y.
glm::quat quat_from_euler(const glm::vec3& degrees);

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool has_tag(std::string_view tag) const { return tag_ == tag; }

  // Own flag, and active in the scene (own flag and every parent's).
  bool active_self() const { return active_self_; }
  bool active() const { return active_in_scene_; }
  // Shows or hides the object with its children; runs the enable and disable
  // hooks of every component whose state changes, and ends the routines of
  // components that stop being active.
  void set_active(bool active);

  // Marked by Scene::destroy; hooks no longer run, the object goes at the end of the frame.
  bool destroyed() const { return destroyed_; }

  Scene& scene() const { return *scene_; }
  Handle handle() const { return handle_; }
  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Object* child(std::string_view name) const;  // first direct child of that name
  bool is_within(const Object& ancestor) const;  // this object or one below `ancestor`
  // Moves the object under `parent` (nullptr: the scene root), keeping its world pose.
  void set_parent(Object* parent);
  // "/A/B/C", with "[i]" after a name that is not the first sibling of that name.
  std::string path() const;

  // Transform. Rotations are quaternions; euler angles are degrees (x, y, z),
  // applied in the order z, x, y. Forward is +z, up +y, right +x.
  const glm::vec3& local_position() const { return local_position_; }
  const glm::quat& local_rotation() const { return local_rotation_; }
  const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_position(const glm::vec3& p);
  void set_local_rotation(const glm::quat& q);
  void set_local_scale(const glm::vec3& s);
  glm::vec3 position() const;
  glm::quat rotation() const;
  void set_position(const glm::vec3& p);
  void set_rotation(const glm::quat& q);
  glm::vec3 euler_angles() const;
  void set_euler_angles(const glm::vec3& degrees);
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::mat4 world_matrix() const;
  void translate(const glm::vec3& world_offset) { set_position(position() + world_offset); }
  // For the physics binding: writes the world pose without telling the
  // scene's systems (which would treat it as a teleport).
  void set_pose_from_physics(const glm::vec3& position, const glm::quat& rotation);

  // The screen rectangle of a UI element; only UI objects have one.
  const std::optional<UiRect>& rect() const { return rect_; }
  void set_rect(const UiRect& rect) { rect_ = rect; }

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether a component ever added here overrides a contact or trigger hook:
  // the physics binding skips the walk over the components of those that do
  // not (the city's ground carries hundreds of colliders and hears nothing).
  bool hears_contacts() const { return hears_contacts_; }
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // By registered type name.
  Component* get(std::string_view type_name) const;
  // Adds a component of a registered type; its hooks run at once if the object is active.
  template <class T>
  T& add() {
    return static_cast<T&>(add(typeid(T)));
  }
  Component& add(std::string_view type_name);
  Component& add(const std::type_info& type);
  // Removes one component: it is disabled now (its hooks stop, its pending
  // steps will be skipped) and leaves the object at the end of the frame.
  void remove(Component& component);

 private:
  friend class Scene;
  friend class SceneLoader;
  Object(Scene& scene, std::string name);
  void notify_moved();
  void refresh_active(bool parent_active);
  // The world pose is worked out again, when next asked for, here and below.
  void pose_changed();
  const glm::mat4& cached_world_matrix() const;
  const glm::quat& cached_rotation() const;
  const glm::mat4& cached_inverse_world_matrix() const;

  Scene* scene_;
  Handle handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_scene_ = false;  // true once the scene is running and the chain is active
  bool destroyed_ = false;
  bool unlinking_ = false;       // destroy hooks ran; freed at the end of this flush
  bool freed_pending_ = false;
  bool hears_contacts_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  // The world matrix, its inverse and the rotation as last worked out: a
  // figure's position is asked for many times a frame, each once a walk up
  // to the root. A flag set here is set on everything below too
  // (pose_changed keeps it so).
  enum : unsigned char { kMatrixStale = 1, kRotationStale = 2, kInverseStale = 4, kAllStale = 7 };
  mutable unsigned char stale_ = kAllStale;
  mutable glm::mat4 world_matrix_{1.0f};
  mutable glm::mat4 inverse_world_matrix_{1.0f};
  mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::optional<UiRect> rect_;
};

}  // namespace engine

