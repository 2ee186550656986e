// The meeting script's steps, in the order each runs its effects.
#include "missions/framework/meeting.h"

#include <stdexcept>

namespace mission {

void MeetingScript::start() {
  set_usable(Lock, values_.armed);
  hide(mapsystem);
  hide(PlayerCar);
  car_hidden_at_start();
  hide_hud(UIButtos);
  enable(CashText, false);
  show(BlackBar);
  set_subtitle(SpeechText, values_.briefing);
  schedule("SCene1", 11);
}

void MeetingScript::update() { show_cash(CashText, *this); }

void MeetingScript::SCene1() {  // 11 s
  show(mapsystem);
  show(PlayerCar);
  car_shown_for_the_drive();
  show(Blip1);
  clear_subtitle(SpeechText);
  hide(BlackBar);
  show_hud(UIButtos);
  enable(CashText);
}

void MeetingScript::contact_begin(const engine::Contact& contact) {
  // Two bodies tagged "Player" (the hero and the car he sits in) may touch in
  // one physics step; the second delivery finds the trigger and goes no further.
  if (!is_player(contact) || own_box_collider_is_trigger(*this)) return;
  own_box_collider_to_trigger(*this);
  start_fade_out(*this);
  remove_blip();
  schedule("lightt", 3);
  arrived();
}

void MeetingScript::lightt() {  // contact + 3 s
  hide(fade1);
  show(fade2);  // fades in from black on the cut-scene
  hide(MainPlayer);
  hide(PlayerCar);
  car_hidden_for_the_cut_scene();
  enable(CashText, false);
  hide(mapsystem);
  show(CameraAnimation);
  camera_shown();
  hide_hud(UIButtos);
  set_flag(Sheikh, "talk");
  if (values_.cut_scene > 0) schedule("light2", values_.cut_scene);
  show(BlackBar);
  enable(SpeechText);
  say(0);
}

void MeetingScript::say(int index) {
  const Said& said = values_.lines.at(static_cast<std::size_t>(index));
  says(SpeechText, said.prefix, said.line);
  if (said.flag) set_flag(Sheikh, values_.flag, *said.flag);
  if (said.next <= 0) return;
  const bool last = static_cast<std::size_t>(index) + 1 == values_.lines.size();
  schedule(last ? "light2" : "d" + std::to_string(index + 1), said.next);
}

void MeetingScript::light2() {  // contact + 33 s
  start_fade_out(*this);
  schedule("complete", 3);
}

void MeetingScript::complete() { mission::complete(*this, values_.mission, values_.reward); }  // contact + 36 s

namespace meeting_detail {
void check_line_count(const Meeting& values) {
  if (values.lines.empty() || values.lines.size() > MeetingScript::kMaxLines + 1)
    throw std::logic_error("a meeting has 1 to " + std::to_string(MeetingScript::kMaxLines + 1) + " lines");
}
}  // namespace meeting_detail

}  // namespace mission
