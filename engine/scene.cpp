// The scene: object creation and look-up, component lifecycles, the phase
// walks that Engine::frame calls, templates and destruction.
#include "engine/scene.h"

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/registry.h"

#include <algorithm>
#include <atomic>
#include <charconv>

namespace engine {

namespace {
// Keeps the object tree as owning pointers and the components in plain pointer lists beside it,
// one list per walk. create_object and add_component fill both, and refresh_component turns state
// changes into hooks, but only while running_ is set. Its awake and enable step queues handles for
// run_starts, and the update, fixed and GUI walks skip a component until its start has run.
// Destruction has two steps: destroy and remove_component only mark and queue, and flush_destroyed
// later runs the hooks, clears the lists and frees memory. Each change to the tree raises
// changes_, which makes remembered look-ups stale.
std::atomic<std::uint64_t> scenes_made{0};
}  // namespace

// The counter is raised before it is read, so the first scene gets serial 1, and being atomic it
// never hands the same number to two scenes.
Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(&engine), name_(std::move(name)), build_index_(build_index), serial_(++scenes_made) {}

// Teardown runs here, while every member still exists, because the hooks it calls may still use
// the scene.
Scene::~Scene() { teardown(); }

// The new object joins the tree before its active state is worked out. Under a parent it takes the
// parent's state; at the root it is active only if the scene runs, so objects made while a scene
// loads stay inactive until start_running.
Object& Scene::create_object(std::string name, Object* parent) {
  std::unique_ptr<Object> object(new Object(*this, std::move(name)));
  Object& ref = *object;
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(object));
  note_change();
  ref.refresh_active(parent ? parent->active_in_scene_ : running_);
  return ref;
}

// Sets the object, type and handle first, since the later steps and the hooks rely on them. The
// component is then entered in every walk its type has a hook for and in each all_of list already
// built. refresh_component comes last because awake may run inside it.
Component& Scene::add_component(Object& object, const TypeInfo& type) {
  std::unique_ptr<Component> c = type.create();
  Component& ref = *c;
  ref.object_ = &object;
  ref.type_ = &type;
  ref.handle_ = Slots::add(&ref);
  object.components_.push_back(std::move(c));
  components_.push_back(&ref);
  note_change();
  // A copy of the object's state kept on the component; destroy and run_destroy_hooks clear it
  // again when the object goes.
  ref.object_live_ = object.active_in_scene_ && !object.destroyed_;
  if (type.has_update) updaters_.push_back(&ref);
  if (type.has_fixed_update) fixed_updaters_.push_back(&ref);
  if (type.has_gui) gui_drawers_.push_back(&ref);
  if (type.has_contact_begin || type.has_contact_stay || type.has_contact_end || type.has_trigger_enter)
    object.hears_contacts_ = true;
  for (Kind& k : kinds_)
    if (k.test(&ref)) k.members.push_back(&ref);
  if (object.active_in_scene_) refresh_component(ref);
  return ref;
}

// Compares what the component's state asks for with what has already run, and calls only the
// missing hooks, so calling it again without a change does nothing. Each flag is set before its
// hook is called, so a hook that leads back here does not run a second time.
void Scene::refresh_component(Component& c) {
  if (!running_) return;
  if (c.object_->active_in_scene_ && !c.awoken_) {
    c.awoken_ = true;
    engine_->guarded(&c, "awake", [&] { c.awake(); });
  }
  // Read after awake, because awake may itself disable or remove the component.
  const bool live = c.live();
  if (live && !c.enable_hook_ran_) {
    c.enable_hook_ran_ = true;
    // start_queued_ keeps a component that is switched off and on before its first start from
    // entering the queue twice.
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      start_queue_.push_back(c.handle_);
    }
    engine_->guarded(&c, "on_enable", [&] { c.on_enable(); });
  } else if (!live && c.enable_hook_ran_) {
    c.enable_hook_ran_ = false;
    engine_->guarded(&c, "on_disable", [&] { c.on_disable(); });
  }
}

// Must run before the component is freed, since these lists hold bare pointers that nothing else
// would clear.
void Scene::forget(Component* c) {
  note_change();
  for (auto* list : {&components_, &updaters_, &fixed_updaters_, &gui_drawers_}) std::erase(*list, c);
  for (Kind& k : kinds_) std::erase(k.members, c);
}

// The first call for a kind tests every component; later calls return the stored list, which
// add_component and the flushes keep up to date. The reference stays good when other kinds are
// added, but its contents change as components come and go.
const std::vector<Component*>& Scene::kind_list(const std::type_info& kind, KindTest test) const {
  for (const Kind& k : kinds_)
    if (*k.kind == kind) return k.members;
  Kind k{&kind, test, {}};
  for (Component* c : components_)
    if (test(c)) k.members.push_back(c);
  kinds_.push_back(std::move(k));
  return kinds_.back().members;
}

// Example: for /A/B and /A/C the chains part at B and C, and whichever comes first among A's
// children decides. For /A and /A/B the first chain runs out, so the parent precedes its child.
bool Scene::precedes(const Object& a, const Object& b) const {
  if (&a == &b) return false;
  // Each one's chain from its root down; the first place they part decides,
  // by the order of the two siblings there.
  std::vector<const Object*> ca, cb;
  for (const Object* o = &a; o; o = o->parent_) ca.push_back(o);
  for (const Object* o = &b; o; o = o->parent_) cb.push_back(o);
  auto ia = ca.rbegin(), ib = cb.rbegin();
  while (ia != ca.rend() && ib != cb.rend() && *ia == *ib) ++ia, ++ib;
  if (ia == ca.rend()) return true;   // a is above b
  if (ib == cb.rend()) return false;  // b is above a
  const Object* parent = (*ia)->parent_;
  for (const auto& sibling : parent ? parent->children_ : roots_) {
    if (sibling.get() == *ia) return true;
    if (sibling.get() == *ib) return false;
  }
  return false;
}

// Roots and children are pushed in reverse so that the first one is popped first. An object's
// children are read after its visit, so children the visit adds are walked too.
void Scene::for_each(const std::function<void(Object&)>& visit) const {
  std::vector<Object*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    visit(*o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
}

namespace {
// Depth-first search in scene order that stops at the first match.
template <class Pred>
Object* first_where(const std::vector<std::unique_ptr<Object>>& level, const Pred& pred) {
  for (const auto& o : level) {
    if (pred(*o)) return o.get();
    if (Object* found = first_where(o->children(), pred)) return found;
  }
  return nullptr;
}
}  // namespace

// Answers from found_ while changes_ is the same as when the answer was stored, and a null result
// is remembered as well. Example: a name looked up at count 12 costs no search until the count
// reaches 13; then the same slot is searched for again and refilled.
template <class Pred>
Object* Scene::remembered_find(FindBy by, std::string_view key, const Pred& pred) const {
  Found* slot = nullptr;
  for (Found& f : found_)
    if (f.by == by && f.key == key) {
      if (f.changes == changes_) return f.object;
      slot = &f;
      break;
    }
  if (!slot) {
    if (found_.size() >= 64) found_.clear();  // many different questions: start over
    // The key is copied into the slot, as the caller's view may not outlive the call.
    slot = &found_.emplace_back(Found{by, std::string(key), 0, nullptr});
  }
  slot->object = first_where(roots_, pred);
  slot->changes = changes_;
  return slot->object;
}

Object* Scene::find(std::string_view name) const {
  return remembered_find(FindBy::ActiveName, name,
                         [&](const Object& o) { return o.active() && !o.destroyed() && o.name() == name; });
}

Object* Scene::find_with_tag(std::string_view tag) const {
  return remembered_find(FindBy::ActiveTag, tag,
                         [&](const Object& o) { return o.active() && !o.destroyed() && o.tag() == tag; });
}

std::vector<Object*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  for_each([&](Object& o) {
    if (o.active() && !o.destroyed() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

Object* Scene::find_any(std::string_view name) const {
  return remembered_find(FindBy::AnyName, name, [&](const Object& o) { return !o.destroyed() && o.name() == name; });
}

Object* Scene::at_path(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  return walk_path(roots_, nullptr, path.substr(1));
}

Object* Scene::at_path_below(const Object& base, std::string_view path) const {
  if (path.empty()) return const_cast<Object*>(&base);
  if (path.front() != '/') return nullptr;
  return walk_path(base.children_, const_cast<Object*>(&base), path.substr(1));
}

// Walks one level per segment. With rest "A/B[1]" it finds the first A, then the second child of A
// named B. An empty segment, as in "A//B" or after a trailing slash, gives null. Objects marked
// destroyed are still found, so callers that care must check.
Object* Scene::walk_path(const std::vector<std::unique_ptr<Object>>& top, Object* start, std::string_view rest) const {
  const std::vector<std::unique_ptr<Object>>* level = &top;
  Object* current = start;
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t end = rest.find('/', pos);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view segment = rest.substr(pos, end - pos);
    if (segment.empty()) return nullptr;
    int index = 0;
    if (segment.back() == ']') {
      const auto open = segment.rfind('[');
      if (open != std::string_view::npos) {
        // For "B[12]" open is 1 and the size 5, so two characters, "12", are taken. Unless all of
        // them parse as a number, the brackets count as part of the name and the index is 0.
        const auto digits = segment.substr(open + 1, segment.size() - open - 2);
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (ec == std::errc() && p == digits.data() + digits.size() && !digits.empty())
          segment = segment.substr(0, open);
        else
          index = 0;
      }
    }
    Object* next = nullptr;
    for (const auto& o : *level) {
      // The index drops only when the name matches, so siblings with other names are not counted.
      if (o->name() == segment && index-- == 0) {
        next = o.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    level = &next->children_;
    // After the last segment end equals the size, so pos moves past it and the loop stops.
    pos = end + 1;
  }
  return current;
}

// running_ must be set first, or refresh_component would return without running a hook. The loop
// goes by index because an awake may add roots.
void Scene::start_running() {
  running_ = true;
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->refresh_active(true);
}

// Entries whose component is gone or already started are dropped. Those not live are kept with
// start_queued_ still set, so enabling them again adds no second entry.
void Scene::run_starts() {
  // Index loop: a start may create objects whose components join the queue.
  std::vector<Handle> waiting;
  for (std::size_t i = 0; i < start_queue_.size(); ++i) {
    auto* c = static_cast<Component*>(Slots::get(start_queue_[i]));
    if (!c || c->started_) continue;
    if (!c->live()) {
      waiting.push_back(start_queue_[i]);  // starts when it is live again
      continue;
    }
    c->started_ = true;
    c->start_queued_ = false;
    engine_->guarded(c, "start", [&] { c->start(); });
  }
  start_queue_ = std::move(waiting);
}

// The count is taken up front, so a component added by a hook waits for the next pass, and
// indexing stays valid if the list grows meanwhile.
void Scene::run_fixed_updates() {
  const std::size_t count = fixed_updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = fixed_updaters_[i];
    if (c && c->started_ && c->live()) engine_->guarded(c, "fixed_update", [&] { c->fixed_update(); });
  }
}

void Scene::run_updates() {
  const std::size_t count = updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (c && c->started_ && c->live()) engine_->guarded(c, "update", [&] { c->update(); });
  }
}

void Scene::run_gui(GuiPass& pass) {
  const std::size_t count = gui_drawers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = gui_drawers_[i];
    if (c && c->started_ && c->live()) {
      // Done before each drawer, so that none begins with the state the one before it left in the
      // pass.
      pass.reset_state();
      engine_->guarded(c, "gui", [&] { c->gui(pass); });
    }
  }
}

// Index loops: a system may be added while the systems step.
void Scene::step_systems(double dt) {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixed_step(dt);
}

void Scene::notify_moved(Object& object) {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->on_moved(object);
}

// Marks the whole subtree but queues only the top object's handle, as freeing it frees its
// children. on_disable and on_destroy wait for flush_destroyed. A repeated call on a marked object
// does nothing.
void Scene::destroy(Object& object, double delay) {
  if (object.destroyed_) return;
  if (delay > 0.0) {
    engine_->schedule_destroy(object, delay);
    return;
  }
  // Hooks stop now; the objects stay in the tree, marked, until the end of the frame.
  ++destroy_marks_;
  note_change();
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (const auto& c : o->components_) c->object_live_ = false;
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  to_destroy_.push_back(object.handle_);
}

void Scene::remove_component(Component& c) {
  if (c.removed_ || c.object_->destroyed_) return;
  c.removed_ = true;
  refresh_component(c);  // no longer live: its disable hook runs now
  to_remove_.push_back(c.handle_);
}

// Each round takes the queue by swap, so an on_destroy that removes further components fills a
// fresh queue for the next round instead of changing the one being walked.
void Scene::flush_removed() {
  while (!to_remove_.empty()) {
    std::vector<Handle> batch;
    batch.swap(to_remove_);
    for (Handle h : batch) {
      auto* c = static_cast<Component*>(Slots::get(h));
      if (!c || c->object_->destroyed_) continue;  // its object's own destruction takes it
      engine_->guarded(c, "on_destroy", [&] { c->on_destroy(); });
      forget(c);
      auto& list = c->object_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);  // frees it; its handle dies with it
    }
  }
}

void Scene::flush_destroyed() {
  flush_removed();
  // Hooks first (they may destroy more), then the component list loses the
  // dying ones in one pass, then the objects are freed.
  std::vector<Object*> doomed;
  while (!to_destroy_.empty()) {
    std::vector<Handle> batch;
    batch.swap(to_destroy_);
    for (Handle h : batch)
      if (auto* o = static_cast<Object*>(Slots::get(h)); o && !o->freed_pending_) {
        o->freed_pending_ = true;
        run_destroy_hooks(*o);
        doomed.push_back(o);
      }
  }
  if (doomed.empty()) return;
  note_change();
  // Reads through the component to its object, so the lists must be cleared before any object is
  // freed below.
  auto going = [](Component* c) { return c->object_->destroyed_ && c->object_->unlinking_; };
  for (auto* list : {&components_, &updaters_, &fixed_updaters_, &gui_drawers_}) std::erase_if(*list, going);
  for (Kind& k : kinds_) std::erase_if(k.members, going);
  for (Object* o : doomed) {
    auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == o; });
    if (it != siblings.end()) siblings.erase(it);  // frees the subtree
  }
}

// The walk lists parents first and is then read backwards: for R with children A and B it collects
// R, B, A and runs A, B, R.
void Scene::run_destroy_hooks(Object& object) {
  // Children before parents, each object's routines ended first.
  std::vector<Object*> order;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Object* o = *it;
    o->unlinking_ = true;
    engine_->end_routines_of(*o);
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enable_hook_ran_) {
        c->enable_hook_ran_ = false;
        engine_->guarded(c, "on_disable", [&] { c->on_disable(); });
      }
      engine_->guarded(c, "on_destroy", [&] { c->on_destroy(); });
    }
    o->active_in_scene_ = false;
    for (const auto& c : o->components_) c->object_live_ = false;
  }
  note_change();
}

// Hooks run only if the scene was running. The pointer lists are emptied before roots_ frees the
// components they point to.
void Scene::teardown() {
  if (running_) {
    for (Component* c : components_) {
      if (!c) continue;
      if (c->enable_hook_ran_) {
        c->enable_hook_ran_ = false;
        engine_->guarded(c, "on_disable", [&] { c->on_disable(); });
      }
      engine_->guarded(c, "on_destroy", [&] { c->on_destroy(); });
    }
  }
  running_ = false;
  note_change();
  found_.clear();
  components_.clear();
  updaters_.clear();
  fixed_updaters_.clear();
  gui_drawers_.clear();
  kinds_.clear();
  roots_.clear();  // objects before systems: components may release what a system holds
  systems_.clear();
}

// Builds with running_ off so that no hook sees a half-built copy. Position and rotation are set
// before refresh_active, so awake and on_enable already find the final pose.
Object& Scene::instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation, Object* parent) {
  if (tpl.empty()) throw MissingReference("empty template");
  Object* copy = nullptr;
  if (tpl.is_object_path()) {
    Object* source = at_path(tpl.name());
    if (!source || source->destroyed_) throw MissingReference("template object " + tpl.name() + " is gone");
    CloneMap map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    // Built without hooks, then wired, then activated as a whole.
    const bool was_running = running_;
    running_ = false;
    copy = &copy_object(*source, parent, map, pairs);
    running_ = was_running;
    // Fields are copied only once the whole tree exists, because a field may refer to an object or
    // component that is copied later; the map pairs each source handle with its copy.
    for (auto& [dst, src] : pairs)
      for (const FieldInfo& f : src->type().fields) f.copy(*dst, *src, map);
  } else {
    const bool was_running = running_;
    running_ = false;
    try {
      copy = &SceneLoader(*engine_).build_prefab(*this, tpl.name(), parent);
    } catch (...) {
      // Without this a failed build would leave the scene stopped, and refresh_component would run
      // no more hooks.
      running_ = was_running;
      throw;
    }
    running_ = was_running;
  }
  copy->set_position(position);
  copy->set_rotation(rotation);
  copy->refresh_active(parent ? parent->active_in_scene_ : running_);
  return *copy;
}

// Copies the object's own state and adds components of the same types, but leaves their fields to
// the caller through pairs. It counts on running_ being off: enabled_ is set only after
// add_component, which would otherwise already have run hooks.
Object& Scene::copy_object(const Object& source, Object* parent, CloneMap& map,
                           std::vector<std::pair<Component*, const Component*>>& pairs) {
  Object& copy = create_object(source.name_, parent);
  map.add(source.handle_, copy.handle_);
  copy.tag_ = source.tag_;
  copy.active_self_ = source.active_self_;
  note_change();
  copy.local_position_ = source.local_position_;
  copy.local_rotation_ = source.local_rotation_;
  copy.local_scale_ = source.local_scale_;
  // The local pose was written straight to the members, so the object has to be told of it here.
  copy.pose_changed();
  copy.rect_ = source.rect_;
  for (const auto& c : source.components_) {
    Component& dst = add_component(copy, c->type());
    dst.enabled_ = c->enabled_;
    map.add(c->handle_, dst.handle_);
    pairs.emplace_back(&dst, c.get());
  }
  for (const auto& child : source.children_) copy_object(*child, &copy, map, pairs);
  return copy;
}

}  // namespace engine
