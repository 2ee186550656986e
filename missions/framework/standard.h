// The standard steps of the later missions (13 to 20): the opening over the
// black bar, the free roam, the arrival at a goal, the cut-scene's entry, a
// line of dialogue, a fade step and the cash text. Each mission script reads
// as its values: its steps call these shapes with its lines, delays and
// step names and spell out only where they depart from them.
//
// Standard<Script> is the base of a script that takes the opening, free-roam,
// arrival or cut-scene shapes. The script declares every field itself, in
// its own order, under the shared names the shapes use (UIButtos, Blip1,
// CameraAnimation, mapsystem, CashText, BlackBar, SpeechText, PlayerCar,
// Sheikh, fade1, fade2, MainPlayer, Lock); a shape is built only where a
// script uses it, so a script needs just the fields of the shapes it takes.
// The player's car objects are PlayerCar alone unless the script declares
// its own public hide_cars() and show_cars() (mission 13 has four).
//
// Times, as the shapes schedule them:  opening -> SCene1 11 s;
//                                      arrival -> cut-scene step 3 s;
//                                      cut-scene entry -> d1 5 s (as a rule);
//                                      fade step -> next step 3 s.
#pragma once

#include "missions/framework/mission.h"

#include <string_view>

namespace mission {

// Whether the contact comes from a body whose object carries `tag`.
bool has_tag(const engine::Contact& contact, std::string_view tag);

// A dialogue step: the subtitle becomes prefix + line (one text, exactly as
// the game writes it; the prefix may be empty) and the script's step `next`
// follows `after` seconds later (none when `next` is empty).
void dialogue(engine::Component& script, const Subtitle& subtitle, std::string_view prefix, std::string_view line,
              std::string_view next, double after);

// A fade step: starts the fade-out; `next` follows when the screen is black.
void fade_step(engine::Component& script, std::string_view next, double after = 3);

// A hero who sits in a car (the car entry makes him the car's child) leaves
// it as by the exit button: the car lets him out beside it on its next frame
// (after its entry lock), with the on-foot controls back and the driving
// controls and the car camera away. On foot, nothing happens.
void leave_car(const ObjectRef& hero);

template <class Script>
class Standard : public engine::Component {
 public:
  // Every frame, drawn or not: "Cash = " and the stored total.
  void update() override { show_cash(self().CashText, *this); }

  void hide_cars() { hide(self().PlayerCar); }
  void show_cars() { show(self().PlayerCar); }

 protected:
  // At start: the briefing over the black bar, with the controls, the map and
  // the car away; SCene1 follows after 11 s.
  void standard_opening(std::string_view briefing) {
    Script& s = self();
    set_usable(s.Lock, false);
    hide(s.mapsystem);
    s.hide_cars();
    hide_hud(s.UIButtos);
    enable(s.CashText, false);
    show(s.BlackBar);
    set_subtitle(s.SpeechText, briefing);
    schedule("SCene1", 11);
  }

  // SCene1 and its repeats: free play towards the goal marked by Blip1.
  void standard_free_roam() {
    Script& s = self();
    show(s.mapsystem);
    s.show_cars();
    show(s.Blip1);
    clear_subtitle(s.SpeechText);
    hide(s.BlackBar);
    show_hud(s.UIButtos);
    enable(s.CashText);
  }

  // The arrival's test: a body tagged `tag` begins a contact with the goal.
  // Two such bodies (the hero and the car he sits in) may touch in one
  // physics step; the second finds the collider a trigger already and is
  // no arrival, so the cut-scene cannot start twice.
  bool arriving(const engine::Contact& contact, std::string_view tag = "Player") {
    return has_tag(contact, tag) && !own_box_collider_is_trigger(*this);
  }

  // The arrival: the goal's collider becomes a trigger (bodies pass, no
  // further contact begins), the screen fades to black, the marker goes and
  // the cut-scene step follows when the screen is black.
  //
  // A hero who drove in gets out of his car during the fade: the cut-scene
  // hides the car with whatever sits in it, and a hero left inside would stay
  // hidden, and without controls, when a later step shows him again.
  void standard_arrival(std::string_view cut_scene = "lightt") {
    own_box_collider_to_trigger(*this);
    start_fade_out(*this);
    destroy(self().Blip1);
    schedule(cut_scene, 3);
    leave_car(self().MainPlayer);
  }

  // The cut-scene's entry (lightt): the second fader reveals the cut-scene
  // camera, the hero, his car, the map, the cash text and the controls go,
  // Sheikh's figure talks over the black bar and the first line is said.
  void standard_cut_scene_entry(std::string_view prefix, std::string_view line, std::string_view next = "d1",
                                double after = 5) {
    cut_scene_entry(true, prefix, line, next, after);
  }
  // The same where another figure than Sheikh talks (the script flags it first).
  void standard_cut_scene_entry_without_talk(std::string_view prefix, std::string_view line,
                                             std::string_view next = "d1", double after = 5) {
    cut_scene_entry(false, prefix, line, next, after);
  }

  // A dialogue step on the script's own subtitle.
  void say(std::string_view prefix, std::string_view line, std::string_view next, double after) {
    dialogue(*this, self().SpeechText, prefix, line, next, after);
  }

 private:
  Script& self() { return static_cast<Script&>(*this); }

  void cut_scene_entry(bool talk, std::string_view prefix, std::string_view line, std::string_view next, double after) {
    Script& s = self();
    hide(s.fade1);
    show(s.fade2);  // fades in from black on the cut-scene
    hide(s.MainPlayer);
    s.hide_cars();
    enable(s.CashText, false);
    hide(s.mapsystem);
    show(s.CameraAnimation);
    hide_hud(s.UIButtos);
    if (talk) set_flag(s.Sheikh, "talk");
    show(s.BlackBar);
    enable(s.SpeechText);
    dialogue(*this, s.SpeechText, prefix, line, next, after);
  }
};

}  // namespace mission
