// Mission 9: the hero steals a car parked at the Green hotel and brings it to
// the drop-off, where a closing shot shows it is his now. Times in the
// comments count from the mission's start (Level9) or from the drop-off
// contact (DropLevel9).
#include "missions/mission09.h"

#include "missions/framework/standard.h"

using namespace mission;

namespace {
const Meeting kMission9{
    .mission = 9,
    .briefing = "There is a car Parked at Green hotel, Downtown.... Go and steel the car...",
};
}  // namespace

// ---- the car at the hotel ----

Level9::Level9() : MeetingScript(kMission9) {}

// 0 s: the briefing; 11 s: SCene1, free play with Blip1 over the car (the shape's own).

void Level9::contact_begin(const engine::Contact& contact) {
  // Two bodies tagged "Player" may touch the bay in one physics step; the
  // second finds it a trigger already.
  if (!is_player(contact) || own_box_collider_is_trigger(*this)) return;
  show(Blip2);
  own_box_collider_to_trigger(*this);
  destroy(Blip1);
}

void Level9::describe(engine::TypeBuilder<Level9>& t) {
  describe_opening(t, [](engine::TypeBuilder<Level9>& fields) { fields.field("Blip2", &Level9::Blip2); });
}

// ---- the drop-off ----

void DropLevel9::contact_begin(const engine::Contact& contact) {
  // The hero on foot or in a car tagged "Player", or the stolen car ("c1").
  if (!(has_tag(contact, "Player") || has_tag(contact, "c1")) || own_box_collider_is_trigger(*this)) return;
  own_box_collider_to_trigger(*this);
  hide_children(object(), 7);  // the zone's markers
  start_fade_out(*this);
  hide(pausebutton);
  schedule("SCene", 3);
}

void DropLevel9::SCene() {  // 3 s: the car in front of his house
  hide(PlayerCar);
  hide(Mapsystem);
  hide(OriginalFade);
  enable(SpeechText);
  hide(MainPlayer);
  // The car he drove there goes with him: it stands out of the closing shot,
  // and its dashboard (speed and gear) would stay over it while it is shown.
  if (engine::Object* car = MainPlayer.get().parent(); car && car->get("CarController")) car->set_active(false);
  show(Fade);  // fades in from black on the closing shot
  hide(UI);
  show(Scene2);
  show(BlackBar);
  set_subtitle(SpeechText,
               "This Car is now available in front of your house.....You own this car now....... you can use it "
               "whenever you want ");
  schedule("lightq", 15);
  hide(VehicleCanvas);
}

void DropLevel9::lightq() {  // 18 s: the line has stood 15 s
  start_fade_out(*this);
  schedule("complete", 3);
}

void DropLevel9::complete() { mission::complete(*this, 9, 4000); }  // 21 s

void DropLevel9::describe(engine::TypeBuilder<DropLevel9>& t) {
  t.field("Scene2", &DropLevel9::Scene2)
      .field("Fade", &DropLevel9::Fade)
      .field("UI", &DropLevel9::UI)
      .field("MainPlayer", &DropLevel9::MainPlayer)
      .field("VehicleCanvas", &DropLevel9::VehicleCanvas)
      .field("SpeechText", &DropLevel9::SpeechText)
      .field("OriginalFade", &DropLevel9::OriginalFade)
      .field("BlackBar", &DropLevel9::BlackBar)
      .field("Mapsystem", &DropLevel9::Mapsystem)
      .field("PlayerCar", &DropLevel9::PlayerCar)
      .field("pausebutton", &DropLevel9::pausebutton)
      .step("SCene", &DropLevel9::SCene)
      .step("lightq", &DropLevel9::lightq)
      .step("complete", &DropLevel9::complete);
}
