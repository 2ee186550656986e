// A scene: the tree of objects that is on screen. It owns its objects, their
// components and its systems (physics); Engine drives its phases.
#pragma once

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/refs.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class CloneMap;
class Component;
class Engine;
class GuiPass;
struct TypeInfo;

// A per-scene service that the frame loop steps with physics, such as the
// physics world. Created by the factories registered on the Engine.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // One physics step of Clock::kFixedStep, after the components' fixed_update.
  virtual void fixed_step(double /*dt*/) {}
  // An object was moved by a setter (a teleport, not a physics update).
  virtual void on_moved(Object&) {}
};

class Scene {
 public:
  Scene(Engine& engine, std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }  // -1 for a scene not in the build
  bool running() const { return running_; }
  // Unique to this scene among all made in the run (an address may be reused).
  std::uint64_t serial() const { return serial_; }
  // A count that moves whenever an object comes or goes, moves in the tree,
  // is renamed or retagged, shows or hides, is marked destroyed, or gains or
  // loses a component: what a walk over the tree found holds while it stands.
  std::uint64_t changes() const { return changes_; }
  void note_change() { ++changes_; }

  // A new object, active, at the origin, under `parent` or at the root.
  Object& create_object(std::string name, Object* parent = nullptr);
  Component& add_component(Object& object, const TypeInfo& type);

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // Visits every object depth first, parents before children, in scene order.
  void for_each(const std::function<void(Object&)>& visit) const;

  // The first object, in scene order, that is active and has that name / tag.
  Object* find(std::string_view name) const;
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  // The first object of that name, active or not.
  Object* find_any(std::string_view name) const;
  // Every component that is a T (of its type or one derived from it), in
  // creation order; those of destroyed objects leave at the end of the frame.
  // The scene keeps the list from the first call on, so that a look-up such
  // as the drawn camera never walks the whole tree.
  template <class T>
  const std::vector<Component*>& all_of() const {
    return kind_list(typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }
  // Whether `a` comes before `b` in scene order (depth first, parents before children).
  bool precedes(const Object& a, const Object& b) const;
  // Any object by "/A/B/C"; "Name[i]" picks the i-th sibling of that name.
  Object* at_path(std::string_view path) const;
  // The same below `base`: "/B/C" is at_path(base's path + "/B/C"), "" is base.
  Object* at_path_below(const Object& base, std::string_view path) const;

  // Copies a template (prefab name or object path) at a world pose; the copy
  // is active unless the template's root is not. Throws LoadError or
  // MissingReference when the template cannot be had.
  Object& instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                      Object* parent = nullptr);
  // Destroys the object and its children at the end of the frame, or after
  // `delay` seconds of game time. Its hooks stop at once.
  void destroy(Object& object, double delay = 0.0);
  // How many times objects have been marked destroyed: systems that keep
  // their own lists look again only when it has changed.
  std::uint64_t destroy_marks() const { return destroy_marks_; }

  template <class S>
  S* system() const {
    for (const auto& s : systems_)
      if (auto* typed = dynamic_cast<S*>(s.get())) return typed;
    return nullptr;
  }
  void add_system(std::unique_ptr<SceneSystem> system) { systems_.push_back(std::move(system)); }

  // Marks one component removed (Object::remove); it goes at the end of the frame.
  void remove_component(Component& c);

  // Runs awake, on_enable and on_disable as a component's state requires.
  void refresh_component(Component& c);

 private:
  friend class Engine;
  friend class Object;
  friend class SceneLoader;

  void start_running();  // the scene becomes the active one: awake and enable everything active
  void run_starts();
  void run_fixed_updates();
  void run_updates();
  void run_gui(GuiPass& pass);
  void step_systems(double dt);
  void notify_moved(Object& object);
  void flush_destroyed();
  void flush_removed();
  void run_destroy_hooks(Object& object);
  void teardown();
  Object& copy_object(const Object& source, Object* parent, CloneMap& map,
                      std::vector<std::pair<Component*, const Component*>>& pairs);
  Object* walk_path(const std::vector<std::unique_ptr<Object>>& top, Object* start, std::string_view rest) const;
  // find, find_with_tag and find_any by what they were asked: the answer
  // stands while changes() does (Minimap and the extras ask every frame).
  enum class FindBy : unsigned char { ActiveName, ActiveTag, AnyName };
  template <class Pred>
  Object* remembered_find(FindBy by, std::string_view key, const Pred& pred) const;
  using KindTest = bool (*)(const Component*);
  const std::vector<Component*>& kind_list(const std::type_info& kind, KindTest test) const;

  Engine* engine_;
  std::string name_;
  int build_index_;
  bool running_ = false;
  std::vector<std::unique_ptr<Object>> roots_;
  void forget(Component* c);  // drops a component from the walks (its object is going)

  std::vector<Component*> components_;  // every component, in creation order
  // The components whose type has that hook, in creation order.
  std::vector<Component*> updaters_, fixed_updaters_, gui_drawers_;
  // The lists of all_of, one per kind asked for.
  struct Kind {
    const std::type_info* kind;
    KindTest test;
    std::vector<Component*> members;
  };
  mutable std::deque<Kind> kinds_;  // a deque: the lists handed out stay where they are
  std::vector<Handle> start_queue_;
  std::vector<Handle> to_destroy_;
  std::vector<Handle> to_remove_;  // components removed from objects that stay
  std::uint64_t destroy_marks_ = 0;
  std::uint64_t serial_;
  std::uint64_t changes_ = 0;
  struct Found {
    FindBy by;
    std::string key;
    std::uint64_t changes;
    Object* object;
  };
  mutable std::vector<Found> found_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
};

}  // namespace engine
