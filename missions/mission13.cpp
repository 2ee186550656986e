// Mission 13: Lord Mendez, angry about the attack, orders Sheikh to find the
// man behind it; his informer names Don Bravo. Times in the comments count
// from the arrival at the residence (Level13) or at the informer's meeting
// point (droplvl13).
#include "missions/mission13.h"

#include "shell/progress_keys.h"
#include "shell/screen.h"

using namespace mission;

void Level13::start() { standard_opening("Go and meet lord mendez at his residence (He is quite angry)"); }

void Level13::SCene1() { standard_free_roam(); }  // 11 s after the start

void Level13::hide_cars() {
  hide(PlayerCar);
  hide(PlayerCar2);
  hide(PlayerCar3);
  hide(PlayerCar4);
}

// Three separate reads and tests: a "CarValue" outside 0..2 shows PlayerCar alone.
void Level13::show_cars() {
  show(PlayerCar);
  if (shell::read(*this, keys::CarValue) == 0) show(PlayerCar2);
  if (shell::read(*this, keys::CarValue) == 1) show(PlayerCar3);
  if (shell::read(*this, keys::CarValue) == 2) show(PlayerCar4);
}

void Level13::contact_begin(const engine::Contact& contact) {
  if (arriving(contact)) standard_arrival();  // lightt 3 s later
}

void Level13::lightt() {  // 3 s
  standard_cut_scene_entry("Lord Mendez : ", "Do you have any idea what you have done??");
}
void Level13::d1() { say("Sheikh : ", "Try to understand lord thats not my mistake", "d2", 5); }                    // 8 s
void Level13::d2() { say("Sheikh : ", "Someone's after us!!!", "d3", 5); }                                          // 13 s
void Level13::d3() { say("Lord Mendez : ", "Who the fuck is he????", "d4", 5); }                                    // 18 s
void Level13::d4() { say("Sheikh : ", "I'll figure that out.... Dont worry", "d5", 5); }                            // 23 s
void Level13::d5() { say("Lord Mendez : ", "who ever is after this i want him dead.... you hear that??", "d6", 5); }  // 28 s
void Level13::d6() { say("Sheikh : ", "Loud and clear lord", "light2", 4); }                                        // 33 s
void Level13::light2() { fade_step(*this, "d7"); }                                                                  // 37 s

// 40 s: back with the hero on foot; the car objects stay hidden for the rest of the mission.
void Level13::d7() {
  hide(fade2);
  show(fade3);  // fades in from black
  hide(CameraAnimation);
  show(MainPlayer);
  say("", "Lord Mendez will send you a new car....it will be available for you in your next mission", "l1", 5);
}

void Level13::l1() {  // 45 s
  say("",
      "Lord Mendez's Informer is waiting for you at 22 industrial area downtown...Meet him and get information about "
      "the attackers..",
      "scene2", 7);
}

void Level13::scene2() {  // 52 s: free roam to the informer
  hide(BlackBar);
  enable(SpeechText, false);
  show(blip2);
  show(mapsystem);
  clear_subtitle(SpeechText);
  show_hud(UIButtos);
  enable(CashText);
}

void Level13::describe(engine::TypeBuilder<Level13>& t) {
  t.field("UIButtos", &Level13::UIButtos)
      .field("Blip1", &Level13::Blip1)
      .field("blip2", &Level13::blip2)
      .field("CameraAnimation", &Level13::CameraAnimation)
      .field("mapsystem", &Level13::mapsystem)
      .field("CashText", &Level13::CashText)
      .field("BlackBar", &Level13::BlackBar)
      .field("SpeechText", &Level13::SpeechText)
      .field("PlayerCar", &Level13::PlayerCar)
      .field("Sheikh", &Level13::Sheikh)
      .field("fade1", &Level13::fade1)
      .field("fade2", &Level13::fade2)
      .field("fade3", &Level13::fade3)
      .field("MainPlayer", &Level13::MainPlayer)
      .field("Lock", &Level13::Lock)
      .field("PlayerCar2", &Level13::PlayerCar2)
      .field("PlayerCar3", &Level13::PlayerCar3)
      .field("PlayerCar4", &Level13::PlayerCar4)
      .step("SCene1", &Level13::SCene1)
      .step("lightt", &Level13::lightt)
      .step("d1", &Level13::d1)
      .step("d2", &Level13::d2)
      .step("d3", &Level13::d3)
      .step("d4", &Level13::d4)
      .step("d5", &Level13::d5)
      .step("d6", &Level13::d6)
      .step("light2", &Level13::light2)
      .step("d7", &Level13::d7)
      .step("l1", &Level13::l1)
      .step("scene2", &Level13::scene2);
}

// ---- the informer ----

void droplvl13::line(std::string_view prefix, std::string_view text, std::string_view next) {
  dialogue(*this, speechtext, prefix, text, next, 5);
}

// The point keeps its solid collider; the meeting hides the hero and every
// car object at once, so no later body tagged "Player" can reach it. A second
// contact in the same physics step finds the informer's set already shown and
// is no new meeting: it would pay the mission twice.
void droplvl13::contact_begin(const engine::Contact& contact) {
  if (!is_player(contact) || Scene2->active_self()) return;
  hide(pause);
  show(fade);  // fades in from black on the informer
  show(Scene2);
  set_flag(sheikh, "talk");
  hide(mapsystem);
  hide(PlayerCar);
  hide(PlayerCar2);
  hide(PlayerCar3);
  hide(PlayerCar4);
  hide(UI);
  hide(MainPlayer);
  show(BlackBar);
  enable(speechtext);
  line("Informer : ", "i have what you are looking for...", "d1");
}

void droplvl13::d1() { line("sheikh : ", "who are they???", "d2"); }  // 5 s
void droplvl13::d2() {                                                 // 10 s
  line("Informer : ", "Don bravo sent those men.... they knew you were taking lord mendez's friend to the meeting", "d3");
}
void droplvl13::d3() { line("sheikh : ", "Now who is don bravo", "d4"); }  // 15 s
void droplvl13::d4() {                                                      // 20 s
  line("Informer : ",
       "he is a local gangster that operates all the illegal drug dealing mafia buisness.... He's a powerful man indeed",
       "d5");
}
void droplvl13::d5() { line("Informer : ", "he has lots of friends in politics", "d6"); }      // 25 s
void droplvl13::d6() { line("sheikh : ", "Alright !!! time for some action....", "final"); }  // 30 s
void droplvl13::final() { fade_step(*this, "complete"); }                                      // 35 s
void droplvl13::complete() { mission::complete(*this, 13, 3000); }                              // 38 s

void droplvl13::describe(engine::TypeBuilder<droplvl13>& t) {
  t.field("Scene2", &droplvl13::Scene2)
      .field("UI", &droplvl13::UI)
      .field("MainPlayer", &droplvl13::MainPlayer)
      .field("BlackBar", &droplvl13::BlackBar)
      .field("speechtext", &droplvl13::speechtext)
      .field("PlayerCar", &droplvl13::PlayerCar)
      .field("sheikh", &droplvl13::sheikh)
      .field("fade", &droplvl13::fade)
      .field("mapsystem", &droplvl13::mapsystem)
      .field("PlayerCar2", &droplvl13::PlayerCar2)
      .field("PlayerCar3", &droplvl13::PlayerCar3)
      .field("PlayerCar4", &droplvl13::PlayerCar4)
      .field("pause", &droplvl13::pause)
      .step("d1", &droplvl13::d1)
      .step("d2", &droplvl13::d2)
      .step("d3", &droplvl13::d3)
      .step("d4", &droplvl13::d4)
      .step("d5", &droplvl13::d5)
      .step("d6", &droplvl13::d6)
      .step("final", &droplvl13::final)
      .step("complete", &droplvl13::complete);
}
