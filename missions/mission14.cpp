// Mission 14: Sheikh finds Don Bravo in the industrial area and shoots at
// him; Bravo flees by car, and Sheikh chases him from Lord Mendez's
// helicopter with its door gun. Times in the comments count from the arrival
// (Level14), from the hit on Bravo (levl14bravorun), from the hit that
// wrecks the car (lvl14humhealth) or from the helicopter's arrival at the end
// of the chase (lvl14stop).
#include "missions/mission14.h"

#include "combat/arbi_controller.h"
#include "engine/engine.h"
#include "shell/screen.h"

#include <string>

using namespace mission;

// ---- the drive and the arrival ----

void Level14::start() { standard_opening("Don Bravo is near industrial area downtown go and take him down"); }

void Level14::SCene1() { standard_free_roam(); }  // 11 s after the start

void Level14::contact_begin(const engine::Contact& contact) {
  if (!arriving(contact)) return;
  set_usable(Lock, true);  // the shooting starts here
  standard_arrival();      // lightt 3 s later
}

void Level14::lightt() {  // 3 s: the arrival shot, no words
  hide(fade1);
  show(fade2);  // fades in from black
  hide(MainPlayer);
  hide(PlayerCar);
  enable(CashText, false);
  hide(mapsystem);
  show(CameraAnimation);
  hide_hud(UIButtos);
  schedule("scene2", 5);
}

void Level14::scene2() {  // 8 s: on foot, the gun allowed, Bravo ahead
  hide(CameraAnimation);
  show(mapsystem);
  show(MainPlayer);
  clear_subtitle(SpeechText);
  hide(BlackBar);
  show_hud(UIButtos);
  enable(CashText);
}

void Level14::describe(engine::TypeBuilder<Level14>& t) {
  t.field("UIButtos", &Level14::UIButtos)
      .field("Blip1", &Level14::Blip1)
      .field("CameraAnimation", &Level14::CameraAnimation)
      .field("mapsystem", &Level14::mapsystem)
      .field("CashText", &Level14::CashText)
      .field("BlackBar", &Level14::BlackBar)
      .field("SpeechText", &Level14::SpeechText)
      .field("PlayerCar", &Level14::PlayerCar)
      .field("fade1", &Level14::fade1)
      .field("fade2", &Level14::fade2)
      .field("MainPlayer", &Level14::MainPlayer)
      .field("Lock", &Level14::Lock)
      .step("SCene1", &Level14::SCene1)
      .step("lightt", &Level14::lightt)
      .step("scene2", &Level14::scene2);
}

// ---- Bravo runs ----

namespace {
// The escape leaves the chase its look area: entries 0, 1 and 3 to 9 go, the
// joystick loses its picture, the look area gets its own back; entry 11 stays.
const HudPattern kEscapeHidden{{0, 1, 3, 4, 5, 6, 7, 8, 9}, {2}};
const HudPattern kEscapeShown{{}, {10}};
}  // namespace

// Not neutralised: every further hit runs the escape again and schedules f1 again.
void levl14bravorun::contact_begin(const engine::Contact& contact) {
  if (!has_tag(contact, "Pbullet")) return;
  cross_fade(Mrjones, "run");
  show(internalcamera);
  show(mrjonesAI);
  Lock->set_enabled(false);  // the button component itself, not only its use
  hide(CashText);
  hide(firebutton);
  hide(MainPlayer);
  hide(mapsystem);
  hide_hud(UIButtos, kEscapeHidden);
  show_hud(UIButtos, kEscapeShown);
  show(BlackBar);
  set_subtitle(SpeechText, "He's getting away kill him");
  schedule("f1", 5);
}

void levl14bravorun::f1() { fade_step(*this, "chopperscene"); }  // 5 s

void levl14bravorun::chopperscene() {  // 8 s: the chase from the helicopter
  hide(Lockout);
  hide(fade2);
  show(fade3);  // fades in from black
  show(KillingScene);
  hide(CameraAnimation);
  show(LevelFire);
  hide(PauseButton);
}

void levl14bravorun::describe(engine::TypeBuilder<levl14bravorun>& t) {
  t.field("Mrjones", &levl14bravorun::Mrjones)
      .field("internalcamera", &levl14bravorun::internalcamera)
      .field("UIButtos", &levl14bravorun::UIButtos)
      .field("CameraAnimation", &levl14bravorun::CameraAnimation)
      .field("mapsystem", &levl14bravorun::mapsystem)
      .field("BlackBar", &levl14bravorun::BlackBar)
      .field("SpeechText", &levl14bravorun::SpeechText)
      .field("firebutton", &levl14bravorun::firebutton)
      .field("MainPlayer", &levl14bravorun::MainPlayer)
      .field("Lock", &levl14bravorun::Lock)
      .field("mrjonesAI", &levl14bravorun::mrjonesAI)
      .field("CashText", &levl14bravorun::CashText)
      .field("fade2", &levl14bravorun::fade2)
      .field("fade3", &levl14bravorun::fade3)
      .field("KillingScene", &levl14bravorun::KillingScene)
      .field("LevelFire", &levl14bravorun::LevelFire)
      .field("Lockout", &levl14bravorun::Lockout)
      .field("PauseButton", &levl14bravorun::PauseButton)
      .step("f1", &levl14bravorun::f1)
      .step("chopperscene", &levl14bravorun::chopperscene);
}

// ---- the door gun ----

void FiringFunctionalitieslvl14::describe(engine::TypeBuilder<FiringFunctionalitieslvl14>& t) {
  using G = FiringFunctionalitieslvl14;
  using combat::FiringFunctionalities;
  t.field("BarrelEnd", static_cast<engine::ObjectRef G::*>(&FiringFunctionalities::BarrelEnd))
      .field("Bullet", static_cast<engine::Template G::*>(&FiringFunctionalities::Bullet))
      .field("Sparks", static_cast<engine::Template G::*>(&FiringFunctionalities::Sparks))
      .field("Isfiring", static_cast<bool G::*>(&FiringFunctionalities::Isfiring))
      .field("Bridge", static_cast<engine::ComponentRef<combat::ArbiController> G::*>(&FiringFunctionalities::Bridge))
      .field("LeftAnalogue", static_cast<engine::ObjectRef G::*>(&FiringFunctionalities::LeftAnalogue))
      .field("TP", static_cast<engine::ObjectRef G::*>(&FiringFunctionalities::TP))
      .field("Gun", static_cast<engine::ObjectRef G::*>(&FiringFunctionalities::Gun))
      .field("FireSound", static_cast<engine::Template G::*>(&FiringFunctionalities::FireSound))
      .field("cooldown", static_cast<float G::*>(&FiringFunctionalities::cooldown))
      .field("cooldowmtimer", static_cast<float G::*>(&FiringFunctionalities::cooldowmtimer))
      .field("FireLimit", static_cast<int G::*>(&FiringFunctionalities::FireLimit))
      .field("FireButton", static_cast<engine::ComponentRef<engine::Button> G::*>(&FiringFunctionalities::FireButton))
      .handler("fire", static_cast<void (G::*)()>(&FiringFunctionalities::fire))
      .handler("stpofire", static_cast<void (G::*)()>(&FiringFunctionalities::stpofire))
      .handler("LockOut", static_cast<void (G::*)()>(&FiringFunctionalities::LockOut))
      .handler("reload", static_cast<void (G::*)()>(&FiringFunctionalities::reload))
      .step("Idle", static_cast<void (G::*)()>(&FiringFunctionalities::Idle));
}

// ---- the getaway car ----

void lvl14humhealth::start() { enable(HealthText); }

void lvl14humhealth::update() {
  HealthText->text = "Car Health : " + std::to_string(health);
  if (health <= 100) show(fire);
}

// Every hit that leaves the car at 0 or less schedules another nextscene;
// the first finish changes the scene and the rest die with it.
void lvl14humhealth::contact_begin(const engine::Contact& contact) {
  if (!has_tag(contact, "pdbullet")) return;
  health -= 1;
  services().log.write(std::to_string(health));
  if (health > 0) return;
  schedule("nextscene", 2);
  hide(Carbody);
  show(Explosion);
  hide(carAI);  // the car rolls to a stop
}

void lvl14humhealth::nextscene() {  // 2 s: Lord Mendez
  hide(FireButton);
  hide(fire);
  enable(HealthText, false);
  show(Fade);  // fades in from black
  hide(CurrentScene);
  show(nextScene);
  // A later nextscene finds the pause button gone already and goes on.
  if (PauseButton.empty() || PauseButton.alive()) destroy(PauseButton);
  set_flag(Sheikh, "talk");
  set_subtitle(SpeehText, "Lord Mendez : Well Done my boy.... Now they will fear me...");
  schedule("complete", 8);
}

void lvl14humhealth::complete() { fade_step(*this, "finish"); }  // 10 s
void lvl14humhealth::finish() { mission::complete(*this, 14, 6000); }  // 13 s

void lvl14humhealth::describe(engine::TypeBuilder<lvl14humhealth>& t) {
  t.field("health", &lvl14humhealth::health)
      .field("HealthText", &lvl14humhealth::HealthText)
      .field("fire", &lvl14humhealth::fire)
      .field("Explosion", &lvl14humhealth::Explosion)
      .field("Carbody", &lvl14humhealth::Carbody)
      .field("carAI", &lvl14humhealth::carAI)
      .field("nextScene", &lvl14humhealth::nextScene)
      .field("CurrentScene", &lvl14humhealth::CurrentScene)
      .field("Sheikh", &lvl14humhealth::Sheikh)
      .field("Fade", &lvl14humhealth::Fade)
      .field("SpeehText", &lvl14humhealth::SpeehText)
      .field("FireButton", &lvl14humhealth::FireButton)
      .field("PauseButton", &lvl14humhealth::PauseButton)
      .step("nextscene", &lvl14humhealth::nextscene)
      .step("complete", &lvl14humhealth::complete)
      .step("finish", &lvl14humhealth::finish);
}

// ---- too late ----

// Whenever the helicopter gets here, whatever the car's state.
void lvl14stop::contact_begin(const engine::Contact& contact) {
  if (!has_tag(contact, "heli")) return;
  services().log.write("Stop");
  enable(speechtext);
  set_subtitle(speechtext, "All you had to do was to blow that fucking car...");
  schedule("complete", 6);
}

void lvl14stop::complete() { fade_step(*this, "finish"); }          // 6 s
void lvl14stop::finish() { engine().request_load("GameOver"); }      // 9 s: nothing is written

void lvl14stop::describe(engine::TypeBuilder<lvl14stop>& t) {
  t.field("speechtext", &lvl14stop::speechtext)
      .step("complete", &lvl14stop::complete)
      .step("finish", &lvl14stop::finish);
}
