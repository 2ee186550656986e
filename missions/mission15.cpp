// Mission 15: the briefing, the flight to the pickup pad, the chat with the
// friend and the flight on to the drop pad. Times in the comments count from
// the mission's start or from the pad's contact.
#include "missions/mission15.h"

using namespace mission;

namespace {
// The HUD's one entry left during the flights.
constexpr int kFlightEntry = 11;
}  // namespace

// ---- the pickup pad ----

void Level15::start() {
  destroy(Cursor);
  hide(mapsystem);
  hide(VehicleCanvas);
  hide(VehicleCamera);
  hide(MainPlayer);
  set_usable(Lock, false);
  hide(mapsystem);
  hide_hud(UIButtos);
  enable(CashText, false);
  show(BlackBar);
  set_subtitle(SpeechText, "Go and pick your friend from Downtown......... You can use lord's Helicopter");
  schedule("SCene1", 11);
}

void Level15::SCene1() {  // 11 s
  show(UIButtos[kFlightEntry]);
  hide(Scene1);
  show(MapSystemHeli);
  show(helicopterControls);
  hide(PauseButton);
  show(Blip1);
  clear_subtitle(SpeechText);
  hide(BlackBar);
  show(Heli);
  enable(CashText);
}

void Level15::contact_begin(const engine::Contact& contact) {
  if (!arriving(contact, "heli")) return;
  own_box_collider_to_trigger(*this);
  start_fade_out(*this);
  hide(mapsystem);
  hide(MapSystemHeli);
  destroy(Blip1);
  schedule("lightt", 3);
}

void Level15::lightt() {  // 3 s
  hide(fade1);
  show(fade2);  // fades in from black on the friend
  enable(CashText, false);
  show(CameraAnimation);
  hide(Heli);
  hide(helicopterControls);
  set_flag(Sheikh, "talk");
  show(BlackBar);
  enable(SpeechText);
  say("Sheikh : ", "Ho HO HO look whoe's here .....!!!", "d1", 5);
}

void Level15::d1() { say("Friend : ", "Haha !! Good to see you sheikh... How are you?", "d2", 5); }  // 8 s
void Level15::d2() { say("Sheikh : ", "Im Great my friend... What about you??", "d3", 5); }           // 13 s
void Level15::d3() { say("Friend : ", "yeah fine !!! So you own a helicopter...", "d4", 5); }         // 18 s
void Level15::d4() { say("Sheikh : ", "Naaaa... My boss Owns this", "d5", 5); }                       // 23 s
void Level15::d5() { say("Sheikh : ", "Come on lets go you look tired", "Dropping", 5); }             // 28 s

// The flight on goes with the cash text off and the pause button hidden:
// nothing in this mission brings them back.
void Level15::Dropping() {  // 33 s
  show(MapSystemHeli);
  hide(BlackBar);
  clear_subtitle(SpeechText);
  hide(CameraAnimation);
  show(Heli);
  show(helicopterControls);
  show(BlipDrop);
}

void Level15::describe(engine::TypeBuilder<Level15>& t) {
  t.field("VehicleCanvas", &Level15::VehicleCanvas)
      .field("VehicleCamera", &Level15::VehicleCamera)
      .field("UIButtos", &Level15::UIButtos)
      .field("Blip1", &Level15::Blip1)
      .field("CameraAnimation", &Level15::CameraAnimation)
      .field("mapsystem", &Level15::mapsystem)
      .field("CashText", &Level15::CashText)
      .field("BlackBar", &Level15::BlackBar)
      .field("SpeechText", &Level15::SpeechText)
      .field("Sheikh", &Level15::Sheikh)
      .field("fade1", &Level15::fade1)
      .field("fade2", &Level15::fade2)
      .field("MainPlayer", &Level15::MainPlayer)
      .field("Lock", &Level15::Lock)
      .field("helicopterControls", &Level15::helicopterControls)
      .field("Heli", &Level15::Heli)
      .field("Scene1", &Level15::Scene1)
      .field("MapSystemHeli", &Level15::MapSystemHeli)
      .field("BlipDrop", &Level15::BlipDrop)
      .field("Cursor", &Level15::Cursor)
      .field("PauseButton", &Level15::PauseButton)
      .step("SCene1", &Level15::SCene1)
      .step("lightt", &Level15::lightt)
      .step("d1", &Level15::d1)
      .step("d2", &Level15::d2)
      .step("d3", &Level15::d3)
      .step("d4", &Level15::d4)
      .step("d5", &Level15::d5)
      .step("Dropping", &Level15::Dropping);
}

// ---- the drop pad ----

// Nothing ties the drop to the pickup: the helicopter's touch completes the
// mission whenever it comes.
void Level15Drop::contact_begin(const engine::Contact& contact) {
  if (!has_tag(contact, "heli") || own_box_collider_is_trigger(*this)) return;
  own_box_collider_to_trigger(*this);
  start_fade_out(*this);
  schedule("lightt", 3);
}

void Level15Drop::lightt() { complete(*this, 15, 7000); }  // 3 s

void Level15Drop::describe(engine::TypeBuilder<Level15Drop>& t) { t.step("lightt", &Level15Drop::lightt); }
