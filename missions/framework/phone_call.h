// The phone-call opening of missions 17 and 19: the mission begins with
// Sheikh's phone ringing and waits, for as long as the player likes, until
// the call button is pressed; two lines of the call follow, then Sheikh's
// phone-call figure goes and free roam begins with the hero.
//
// The script declares, besides the fields of the standard shapes, CallButton
// (the answer button, bound in the scene to its CAllpick), ring (the ringing
// signal), Sheikh (the phone-call figure, flags "talk" and "call") and
// mobile (the phone in his hand). Its steps give the values:
//
//   start      phone_call_opening(waiting line)      schedules nothing
//   CAllpick   answer_call(first line, delay)        -> d22
//   d22        second_call_line(second line, delay)  -> SCene1
//   SCene1     end_call()                            free roam
#pragma once

#include "missions/framework/standard.h"

#include <string_view>

namespace mission {

template <class Script>
class PhoneCall : public Standard<Script> {
 protected:
  // At start: the phone rings over the black bar; nothing is scheduled.
  void phone_call_opening(std::string_view waiting_line) {
    Script& s = script();
    set_flag(s.Sheikh, "talk");
    hide(s.MainPlayer);
    show(s.ring);
    show(s.CallButton);
    set_usable(s.Lock, false);
    hide(s.mapsystem);
    s.hide_cars();
    hide_hud(s.UIButtos);
    enable(s.CashText, false);
    show(s.BlackBar);
    set_subtitle(s.SpeechText, waiting_line);
  }

  // The call button: Sheikh takes the phone, the button goes (it cannot be
  // pressed twice) and the caller's first line is heard; the ring stops last.
  void answer_call(std::string_view line, double second_line_after) {
    Script& s = script();
    set_flag(s.Sheikh, "call");
    show(s.mobile);
    hide(s.CallButton);
    set_subtitle(s.SpeechText, line);
    this->schedule("d22", second_line_after);
    hide(s.ring);
  }

  void second_call_line(std::string_view line, double free_roam_after) {
    set_subtitle(script().SpeechText, line);
    this->schedule("SCene1", free_roam_after);
  }

  // The call is over: the phone-call figure is gone for good and the hero
  // walks on into the standard free roam.
  void end_call() {
    Script& s = script();
    destroy(s.Sheikh);
    show(s.MainPlayer);
    this->standard_free_roam();
  }

 private:
  Script& script() { return static_cast<Script&>(*this); }
};

}  // namespace mission
