// Mission 16: the briefing, the drive to west central park, the farewell and
// the car bomb in slow motion. Times in the comments count from the
// mission's start or from the arrival; from the blast on they are game time,
// which runs at half speed until the completion.
#include "missions/mission16.h"

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/visual.h"
#include "platform/camera_rig.h"

using namespace mission;

void level16::start() { standard_opening("Drop your friend at west central park, main boulevard"); }

void level16::SCene1() { standard_free_roam(); }  // 11 s

void level16::contact_begin(const engine::Contact& contact) {
  if (!arriving(contact)) return;
  standard_arrival();
  hide(VehicleCanvas);
}

void level16::lightt() { standard_cut_scene_entry("", "Friend : See you around sheikh......", "fading", 5); }  // 3 s

void level16::fading() { schedule("nextscene", 3); }  // 8 s

void level16::nextscene() {  // 11 s
  hide(CameraAnimation);
  hide(fade2);
  show(fade3);  // fades in from black on the friend walking away
  show(Rec);
  hide(BlackBar);
  clear_subtitle(SpeechText);
  show(Scene2);
  schedule("blast", 9);
}

// The camera's recorded motion is its animator here: it starts with the blast.
void level16::blast() {  // 20 s
  show(Blast);
  show(Car);
  part_of<platform::RecordedMotion>(CAmera, "RecordedMotion").set_enabled(true);
  part_of<engine::MotionBlurEffect>(CAmera, "MotionBlurEffect").set_enabled(true);
  engine::Component* walker = Friend->get("move1");
  if (!walker) throw engine::MissingReference(Friend->path() + " has no move1");
  walker->set_enabled(false);
  cross_fade(Friend, "death backward");
  engine().clock().set_time_scale(kSlowMotion);
  schedule("resume", 5);  // 10 s of real time
}

// No fade-out: the slowed shot cuts straight to the result screen, at full speed again.
void level16::resume() {
  engine().clock().set_time_scale(1.0);
  complete(*this, 16, 5000);
}

void level16::describe(engine::TypeBuilder<level16>& t) {
  t.field("UIButtos", &level16::UIButtos)
      .field("Blip1", &level16::Blip1)
      .field("CameraAnimation", &level16::CameraAnimation)
      .field("mapsystem", &level16::mapsystem)
      .field("CashText", &level16::CashText)
      .field("BlackBar", &level16::BlackBar)
      .field("SpeechText", &level16::SpeechText)
      .field("PlayerCar", &level16::PlayerCar)
      .field("Sheikh", &level16::Sheikh)
      .field("fade1", &level16::fade1)
      .field("fade2", &level16::fade2)
      .field("fade3", &level16::fade3)
      .field("MainPlayer", &level16::MainPlayer)
      .field("VehicleCanvas", &level16::VehicleCanvas)
      .field("Lock", &level16::Lock)
      .field("Scene2", &level16::Scene2)
      .field("Friend", &level16::Friend)
      .field("Car", &level16::Car)
      .field("Blast", &level16::Blast)
      .field("CAmera", &level16::CAmera)
      .field("Rec", &level16::Rec)
      .step("SCene1", &level16::SCene1)
      .step("lightt", &level16::lightt)
      .step("fading", &level16::fading)
      .step("nextscene", &level16::nextscene)
      .step("blast", &level16::blast)
      .step("resume", &level16::resume);
}
