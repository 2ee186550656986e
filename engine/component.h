// Components: the behaviour attached to objects. A component type is a class
// registered by name with its fields and its named operations (steps and
// handlers); the hooks below are called by the frame loop (engine.h).
#pragma once

#include "engine/arg.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/refs.h"
#include "engine/routine.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace engine {

class Engine;
class GuiPass;
struct Services;
struct TypeInfo;

// What a contact or trigger hook is told about the other side.
struct Contact {
  Object* other = nullptr;           // the other side: its body's object, or a static or trigger collider's own
  Component* other_collider = nullptr;
  Component* other_body = nullptr;   // the body the other collider belongs to, if any
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Scene& scene() const { return object_->scene(); }
  Engine& engine() const;
  Services& services() const;
  const TypeInfo& type() const { return *type_; }
  const std::string& type_name() const;
  Handle handle() const { return handle_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, on an active object, neither it nor its object destroyed: the hooks may run.
  bool live() const { return enabled_ && !removed_ && object_live_; }
  // Marked by Object::remove; its hooks stop at once and it goes at the end of the frame.
  bool removed() const { return removed_; }

  // Schedules one of this component's own steps by name, `delay` seconds of
  // game time from now. Never runs inside the calling step; survives hiding
  // and disabling; dropped when this component is destroyed.
  void schedule(std::string_view step, double delay);
  // Starts a routine owned by this component; it runs at once up to its first wait.
  void start_routine(Routine routine);

  // Hooks. None runs while the object is inactive; start, update,
  // fixed_update and gui also wait for the component to be enabled.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void gui(GuiPass&) {}
  virtual void contact_begin(const Contact&) {}
  virtual void contact_stay(const Contact&) {}
  virtual void contact_end(const Contact&) {}
  virtual void trigger_enter(const Contact&) {}
  virtual void on_destroy() {}

 protected:
  Component() = default;

 private:
  friend class Scene;
  friend class Engine;
  friend class Object;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  Handle handle_;
  bool enabled_ = true;
  bool removed_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_hook_ran_ = false;  // on_enable ran and on_disable has not
  bool start_queued_ = false;
  // Its object is active in the scene and not destroyed: kept here by the
  // object and the scene whenever either changes, so that the frame's walks
  // over every component need not visit every object too.
  bool object_live_ = false;
};

template <class T>
ComponentRef<T>::ComponentRef(T* component) {
  if (component) handle_ = static_cast<Component*>(component)->handle();
}

}  // namespace engine
