// Mission 17: the informer calls, sorry about the attack on Sheikh's friend,
// and behind the Dubai mall names the killer: Alen, Lord Mendez's right hand.
// Times in the comments count from the press of the call button (the call)
// or from the arrival at the meeting point (the meeting).
#include "missions/mission17.h"

using namespace mission;

void Level17::start() { phone_call_opening("Pick Up the phone"); }  // waits for the call button

void Level17::CAllpick() {  // 0 s
  answer_call("Informer : Sadden to hear about the attack on your friend...... ", 5);
}
void Level17::d22() {  // 5 s
  second_call_line(" Informer : Come meet me at the back side of dubai mall i have something what you want....", 6.1);
}
void Level17::SCene1() { end_call(); }  // 11.1 s: the drive to the mall

void Level17::contact_begin(const engine::Contact& contact) {
  if (arriving(contact)) standard_arrival();  // lightt 3 s later
}

void Level17::lightt() {  // 3 s
  show(CameraAnimation);
  set_flag(Sheikh2, "talk");
  standard_cut_scene_entry_without_talk("Sheikh : ", "what ever you got tell me hurry up");
}
void Level17::d1() { say("Informer : ", "Calm down sheikh...... i know who killed your friend...", "d2", 5); }  // 8 s
void Level17::d2() { say("Sheikh : ", "Who's that bastard??? ", "d3", 5); }                                 // 13 s
void Level17::d3() { say("Informer : ", "Alen, Lord mendez's right hand", "d4", 5); }                        // 18 s
void Level17::d4() {                                                                                        // 23 s
  say("Sheikh : ", "What the f***.... how did he got so many guts to do so.... ", "d5", 5);
}
void Level17::d5() {  // 28 s
  say("Informer : ", "I dont know sheikh but you should be careful....... Something's fishy around here...", "d6", 5);
}
void Level17::d6() { say("Sheikh : ", "Yeah right !!!! looks like someone's trying to play....... ", "d7", 5); }  // 33 s
void Level17::d7() { say("Informer : ", "Alright then.......Lets Play.... ", "light2", 5); }                     // 38 s
void Level17::light2() { fade_step(*this, "complete"); }                                                       // 43 s
void Level17::complete() { mission::complete(*this, 17, 3000); }                                                // 46 s

void Level17::describe(engine::TypeBuilder<Level17>& t) {
  t.field("CallButton", &Level17::CallButton)
      .field("ring", &Level17::ring)
      .field("UIButtos", &Level17::UIButtos)
      .field("Blip1", &Level17::Blip1)
      .field("CameraAnimation", &Level17::CameraAnimation)
      .field("mapsystem", &Level17::mapsystem)
      .field("CashText", &Level17::CashText)
      .field("BlackBar", &Level17::BlackBar)
      .field("SpeechText", &Level17::SpeechText)
      .field("PlayerCar", &Level17::PlayerCar)
      .field("Sheikh", &Level17::Sheikh)
      .field("fade1", &Level17::fade1)
      .field("fade2", &Level17::fade2)
      .field("MainPlayer", &Level17::MainPlayer)
      .field("Lock", &Level17::Lock)
      .field("mobile", &Level17::mobile)
      .field("Sheikh2", &Level17::Sheikh2)
      .handler("CAllpick", &Level17::CAllpick)
      .step("d22", &Level17::d22)
      .step("SCene1", &Level17::SCene1)
      .step("lightt", &Level17::lightt)
      .step("d1", &Level17::d1)
      .step("d2", &Level17::d2)
      .step("d3", &Level17::d3)
      .step("d4", &Level17::d4)
      .step("d5", &Level17::d5)
      .step("d6", &Level17::d6)
      .step("d7", &Level17::d7)
      .step("light2", &Level17::light2)
      .step("complete", &Level17::complete);
}
