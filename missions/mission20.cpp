// Mission 20: the way out of Dubai that ends in flames. Times in the
// comments count from the arrival at the airport, in game time; from the
// freeze on, the time scale is 0.01, so 0.1 s of game time lasts 10 s.
#include "missions/mission20.h"

#include "engine/engine.h"
#include "engine/visual.h"
#include "platform/camera_rig.h"

using namespace mission;

namespace {

// The plane's animation is its recorded flight path: disabled, it holds the
// plane where it is.
platform::RecordedMotion& animation_of(const ObjectRef& o) {
  return part_of<platform::RecordedMotion>(o, "RecordedMotion");
}

engine::GrayscaleEffect& grayscale_of(const ObjectRef& camera) {
  return part_of<engine::GrayscaleEffect>(camera, "GrayscaleEffect");
}

}  // namespace

void Level20::start() {  // the briefing
  standard_opening("Dubai is a dangerous place for you now..... Go to dubai beach airport and fly to another city....");
}

void Level20::SCene1() { standard_free_roam(); }  // 11 s after the start: the drive to the airport

void Level20::contact_begin(const engine::Contact& contact) {
  if (arriving(contact)) standard_arrival();  // lightt 3 s later
}

// 3 s: the take-off, seen from the apron; no line, no black bar.
void Level20::lightt() {
  hide(fade1);
  show(fade2);  // fades in from black
  hide(MainPlayer);
  hide(PlayerCar);
  enable(CashText, false);
  hide(mapsystem);
  show(CameraAnimation);
  hide_hud(UIButtos);
  schedule("ndscene", 4);
}

void Level20::ndscene() {  // 7 s: the second shot, the plane climbing out
  hide(scene1);
  show(scene2);
  schedule("blast", 5);
}

void Level20::blast() {  // 12 s
  show(explosion);
  hide(Plane);
  schedule("pausing", 0.7);
}

// 12.7 s: the picture all but stops and turns grey. Both steps are
// scheduled before the time scale drops, so their delays are counted in the
// slowed game time: d1 comes at once, light2 20 s of real time later.
void Level20::pausing() {
  schedule("d1", 0);
  schedule("light2", 0.2);
  engine().clock().set_time_scale(0.01);
  animation_of(PlaneParent).set_enabled(false);
  grayscale_of(GreyCamera).set_enabled(true);
}

void Level20::d1() {  // at once
  show(BlackBar);
  enable(SpeechText);
  set_subtitle(SpeechText, "Behind Every Great Fortune There Is A Crime (Honoré de Balzac)");
  schedule("d2", 0.1);
}

void Level20::d2() { set_subtitle(SpeechText, "TO BE CONTINUED....."); }  // 10 s of real time later

// 20 s of real time after the freeze: the picture moves again as it fades.
void Level20::light2() {
  engine().clock().set_time_scale(1);
  fade_step(*this, "complete");
}

void Level20::complete() { mission::complete(*this, 20, 5000); }  // the last mission: no unlock

void Level20::describe(engine::TypeBuilder<Level20>& t) {
  t.field("UIButtos", &Level20::UIButtos)
      .field("Blip1", &Level20::Blip1)
      .field("CameraAnimation", &Level20::CameraAnimation)
      .field("mapsystem", &Level20::mapsystem)
      .field("CashText", &Level20::CashText)
      .field("BlackBar", &Level20::BlackBar)
      .field("SpeechText", &Level20::SpeechText)
      .field("PlayerCar", &Level20::PlayerCar)
      .field("fade1", &Level20::fade1)
      .field("fade2", &Level20::fade2)
      .field("MainPlayer", &Level20::MainPlayer)
      .field("Lock", &Level20::Lock)
      .field("scene1", &Level20::scene1)
      .field("scene2", &Level20::scene2)
      .field("Plane", &Level20::Plane)
      .field("explosion", &Level20::explosion)
      .field("PlaneParent", &Level20::PlaneParent)
      .field("GreyCamera", &Level20::GreyCamera)
      .step("SCene1", &Level20::SCene1)
      .step("lightt", &Level20::lightt)
      .step("ndscene", &Level20::ndscene)
      .step("blast", &Level20::blast)
      .step("pausing", &Level20::pausing)
      .step("d1", &Level20::d1)
      .step("d2", &Level20::d2)
      .step("light2", &Level20::light2)
      .step("complete", &Level20::complete);
}
