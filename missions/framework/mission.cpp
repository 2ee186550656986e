// The shared mission vocabulary.
#include "missions/framework/mission.h"

#include "engine/engine.h"
#include "engine/loader.h"
#include "shell/progress_keys.h"
#include "shell/screen.h"

#include <algorithm>
#include <limits>

namespace mission {

// Gives mission scripts small operations on scene objects: showing and hiding things, animating
// actors, switching a goal's collider, and storing cash and unlocks. The functions keep no state
// of their own; they work on the references or the calling component passed in, and progress goes
// through the shell's stored keys. The HUD, collider, animation and car-part lookups throw
// MissingReference when a needed part is absent, so whatever was changed before the throw stays
// changed. Completion builds on the cash and unlock writers.
const HudPattern kStandardHud{{0, 1, 3, 4, 5, 6, 7, 8, 9, 11}, {2, 10}};
// Hide and show have to use the same pattern. Entry 2 hidden through this one and shown through
// kStandardHud would only get its picture back, while its object stayed inactive.
const HudPattern kMission1Hud{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, {10}};

namespace {
engine::Image& image_of(const List<ObjectRef>& ui, int entry) {
  auto* image = ui[entry]->get<engine::Image>();
  if (!image) throw engine::MissingReference("HUD entry " + std::to_string(entry) + " has no image");
  return *image;
}

// Both patterns name each of the entries 0 to 11 once. Objects are switched before pictures, so an
// entry without an image throws after the hidden group has already changed.
void toggle_hud(const List<ObjectRef>& ui, const HudPattern& pattern, bool shown) {
  for (int entry : pattern.hidden) ui[entry]->set_active(shown);
  for (int entry : pattern.images) image_of(ui, entry).set_enabled(shown);
}

engine::Component& collider_of(engine::Component& goal) {
  engine::Component* box = goal.object().get("BoxCollider");
  if (!box) throw engine::MissingReference("no BoxCollider on " + goal.object().path());
  return *box;
}

const engine::FieldInfo& trigger_switch(const engine::Component& box) {
  const engine::FieldInfo* trigger = box.type().field("isTrigger");
  if (!trigger) throw engine::MissingReference("the box collider has no trigger switch");
  return *trigger;
}
}  // namespace

void hide_hud(const List<ObjectRef>& ui, const HudPattern& pattern) { toggle_hud(ui, pattern, false); }
void show_hud(const List<ObjectRef>& ui, const HudPattern& pattern) { toggle_hud(ui, pattern, true); }

void show_hero(const ObjectRef& hero) {
  engine::Object& h = hero.get();
  // Only the direct parent is tested; a hero nested deeper under a car would be shown.
  if (h.parent() && h.parent()->get("CarController")) return;
  h.set_active(true);
}

void destroy(const ObjectRef& o) {
  engine::Object& target = o.get();
  target.scene().destroy(target);
}

void hide_children(engine::Object& parent, int count) {
  const auto& children = parent.children();
  for (int i = 0; i < count; ++i) {
    // The check sits inside the loop, so with 2 children and a count of 3, children 0 and 1 are
    // hidden before index 2 throws. A count of 0 or less does nothing.
    if (static_cast<std::size_t>(i) >= children.size())
      throw engine::MissingReference(parent.path() + " has " + std::to_string(children.size()) + " children, not " +
                                     std::to_string(count));
    children[static_cast<std::size_t>(i)]->set_active(false);
  }
}

void show_cash(const Subtitle& cash_text, engine::Component& caller) {
  cash_text->text = "Cash = " + std::to_string(shell::read(caller, keys::TotalCash));
}

void start_fade_out(engine::Component& caller) { shell::start_fade_out(caller); }

void set_flag(const ObjectRef& actor, const std::string& flag, bool value) {
  auto* animator = actor->get<engine::Animator>();
  if (!animator) throw engine::MissingReference(actor->path() + " has no animator");
  animator->set_bool(flag, value);
}

void cross_fade(const ObjectRef& actor, const std::string& clip) {
  auto* animation = actor->get<engine::Animation>();
  if (!animation) throw engine::MissingReference(actor->path() + " has no animation clips");
  animation->cross_fade(clip);
}

void actor_swap(const ObjectRef& double_, const ObjectRef& hero, const ObjectRef& first_fader, const ObjectRef& camera) {
  show(double_);
  hide(hero);
  destroy(first_fader);
  show(camera);
}

void start_talking(const ObjectRef& double_, const ObjectRef& speaker) {
  set_flag(double_, "talk");
  cross_fade(speaker, "Idle_speak2");
}

// A part on the object itself wins over any on a child. Otherwise the first active direct child
// that has the part is taken; active children without it are passed over, and grandchildren are
// not searched.
engine::Component& car_part(const ObjectRef& car, std::string_view type) {
  engine::Object& o = car.get();
  if (engine::Component* part = o.get(type)) return *part;
  for (const auto& child : o.children())
    if (child->active_self())
      if (engine::Component* part = child->get(type)) return *part;
  throw engine::MissingReference("no " + std::string(type) + " on " + o.path() + " or the car placed in it");
}

bool is_player(const engine::Contact& contact) { return contact.other && contact.other->has_tag("Player"); }

void disable_own_box_collider(engine::Component& goal) { collider_of(goal).set_enabled(false); }

void own_box_collider_to_trigger(engine::Component& goal) {
  engine::Component& box = collider_of(goal);
  // The collider is held as a plain Component, so its switch is written through the type's field
  // table, not through a typed member.
  trigger_switch(box).set(box, true, engine::PathResolver(goal.engine(), goal.scene()));
}

void own_box_collider_to_solid(engine::Component& goal) {
  engine::Component& box = collider_of(goal);
  trigger_switch(box).set(box, false, engine::PathResolver(goal.engine(), goal.scene()));
}

bool own_box_collider_is_trigger(engine::Component& goal) {
  engine::Component& box = collider_of(goal);
  return trigger_switch(box).get(box).get<bool>();
}

void add_cash(engine::Component& caller, int amount) {
  // The sum is widened before adding, so it cannot overflow: 2147483000 + 1000 gives 2147484000,
  // which is then stored as 2147483647.
  const long long sum = static_cast<long long>(shell::read(caller, keys::TotalCash)) + amount;
  const long long clamped = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  shell::write(caller, keys::TotalCash, static_cast<int>(clamped));
}

void write_unlock(engine::Component& caller, int level) {
  shell::write(caller, "lev" + std::to_string(level), level);
}

void complete(engine::Component& caller, int mission, int reward) {
  caller.engine().request_load("GameComplete");
  if (reward != 0) add_cash(caller, reward);
  // Mission 2 writes "lev3" = 3; mission 20 has no successor and unlocks nothing.
  if (mission < 20) write_unlock(caller, mission + 1);
}

}  // namespace mission
