// The vocabulary every mission script shares: the HUD controls list and its
// toggles, the subtitle, the cash text, the fade-out, actors' animation, goal
// colliders and the completion order. Each mission file reads like its step
// tables because these words are spelled once, here.
#pragma once

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/refs.h"
#include "engine/ui.h"
#include "shell/screen.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mission {

using engine::ComponentRef;
using engine::List;
using engine::ObjectRef;
using Subtitle = ComponentRef<engine::Text>;

// The component of type C on a scene object (`type` is its name, for the
// message), or MissingReference when the scene left it out.
template <class C>
C& part_of(const ObjectRef& o, const char* type) {
  C* c = o->get<C>();
  if (!c) throw engine::MissingReference(o->path() + " has no " + type);
  return *c;
}

// Which entries of the twelve-entry HUD controls list are hidden with their
// object, and which only lose their picture while their object runs on.
struct HudPattern {
  std::vector<int> hidden;
  std::vector<int> images;
};
// Entries 2 and 10 (the joystick base and the look area) keep working with their picture off.
extern const HudPattern kStandardHud;
// Mission 1's contact: entry 2 is hidden like the others, only entry 10 loses its picture.
extern const HudPattern kMission1Hud;

void hide_hud(const List<ObjectRef>& ui, const HudPattern& pattern = kStandardHud);
void show_hud(const List<ObjectRef>& ui, const HudPattern& pattern = kStandardHud);

using shell::hide;
using shell::show;
// Shows the hero, unless he sits in a car: seated he rides hidden, a child
// of the car, and shown there he would stand in its body.
void show_hero(const ObjectRef& hero);
// Removes the object for good (at the end of the frame).
void destroy(const ObjectRef& o);
// Hides the first `count` children of the object, one after another (a
// goal's markers). One missing stops the step there.
void hide_children(engine::Object& parent, int count);

// The subtitle: "says" prefix + line; "sets" a whole line; "clears".
inline void says(const Subtitle& s, std::string_view prefix, std::string_view line) {
  s->text = std::string(prefix) + std::string(line);
}
inline void set_subtitle(const Subtitle& s, std::string_view text) { s->text = std::string(text); }
inline void clear_subtitle(const Subtitle& s) { s->text.clear(); }
inline void enable(const Subtitle& s, bool on = true) { s->set_enabled(on); }

// "Cash = " and the stored total; written every frame, drawn only while enabled.
void show_cash(const Subtitle& cash_text, engine::Component& caller);

// Looks up the active object named "Fade" and turns its fader to black.
// With none active this is a missing reference: the calling step stops here.
void start_fade_out(engine::Component& caller);

// The meeting cut-scene of missions 1 and 2. The actor swap: shows the hero's
// cut-scene double, hides the hero, destroys the first fader, shows the
// cut-scene camera. The talk: the double's flag "talk", the other speaker's
// clip "Idle_speak2".
void actor_swap(const ObjectRef& double_, const ObjectRef& hero, const ObjectRef& first_fader, const ObjectRef& camera);
void start_talking(const ObjectRef& double_, const ObjectRef& speaker);

// Animation of cut-scene actors.
void set_flag(const ObjectRef& actor, const std::string& flag, bool value = true);
void cross_fade(const ObjectRef& actor, const std::string& clip);

inline void set_usable(const ComponentRef<engine::Button>& button, bool usable) { button->interactable = usable; }

// A part of a car by its component type ("Traffic", "CarController"): on the
// object itself or, where the object holds the player's cars, on the one
// placed there (the child whose own flag is on). None is a missing reference.
engine::Component& car_part(const ObjectRef& car, std::string_view type);
inline void enable_car_part(const ObjectRef& car, std::string_view type, bool on = true) {
  car_part(car, type).set_enabled(on);
}

// Goals.
bool is_player(const engine::Contact& contact);
void disable_own_box_collider(engine::Component& goal);
void own_box_collider_to_trigger(engine::Component& goal);
void own_box_collider_to_solid(engine::Component& goal);
bool own_box_collider_is_trigger(engine::Component& goal);

// Progress. Cash may go below 0 (mission 6 charges whatever the balance);
// a sum past the integer's range stops at its end instead of wrapping round.
void add_cash(engine::Component& caller, int amount);
void write_unlock(engine::Component& caller, int level);  // "lev" + level = level
// Completion of mission `mission`: loads "GameComplete" first (it takes effect
// when the step returns), then adds the reward (a reward of 0 writes no
// cash) and unlocks the next mission.
void complete(engine::Component& caller, int mission, int reward);

}  // namespace mission
