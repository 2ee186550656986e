// Mission 19: the call, the drive to the Central Parking lot and the bombing
// with the remote-controlled helicopter. Times in the comments count from
// the press of the call button (the call), from the arrival at the parking
// lot (the objective shot) or from the third bomb's placing (the detonation).
#include "missions/mission19.h"

#include "engine/engine.h"

using namespace mission;

// ---- Level19 ----

void Level19::start() { phone_call_opening("Pick Up the phone"); }  // waits for the call button

void Level19::CAllpick() {  // 0 s
  answer_call("Informer : Lord Mendez has arranged a meeting with his collegues at Central Parking lot..... ", 6);
}
void Level19::d22() {  // 6 s
  second_call_line(" Informer : you understand what im talking about....????", 5.1);
}
void Level19::SCene1() { end_call(); }  // 11.1 s: the drive to the parking lot

void Level19::contact_begin(const engine::Contact& contact) {
  if (arriving(contact)) standard_arrival();  // lightt 3 s later
}

// 3 s: the parking building over the black bar, and the bombs waiting.
void Level19::lightt() {
  show(CameraAnimation);
  hide(fade1);
  show(fade2);  // fades in from black
  hide(MainPlayer);
  hide(PlayerCar);
  enable(CashText, false);
  hide(mapsystem);
  show(CameraAnimation);
  show(BlackBar);
  set_subtitle(SpeechText, "Place these C4 bombs on each floor of the parking lot using an RC helicopter.....");
  hide_hud(UIButtos);
  show(BombingScene);
  enable(SpeechText);
  schedule("BOmbScene", 11);
}

// 14 s: the helicopter is the player's, with its controls and the timer.
void Level19::BOmbScene() {
  hide(CameraAnimation);
  show(HeliCopter);
  hide(BlackBar);
  clear_subtitle(SpeechText);
  show(Helicontrols);
  hide(MainPlayer);
  hide(ui);
}

void Level19::describe(engine::TypeBuilder<Level19>& t) {
  t.field("ui", &Level19::ui)
      .field("CallButton", &Level19::CallButton)
      .field("ring", &Level19::ring)
      .field("UIButtos", &Level19::UIButtos)
      .field("Blip1", &Level19::Blip1)
      .field("CameraAnimation", &Level19::CameraAnimation)
      .field("mapsystem", &Level19::mapsystem)
      .field("CashText", &Level19::CashText)
      .field("BlackBar", &Level19::BlackBar)
      .field("SpeechText", &Level19::SpeechText)
      .field("PlayerCar", &Level19::PlayerCar)
      .field("Sheikh", &Level19::Sheikh)
      .field("fade1", &Level19::fade1)
      .field("fade2", &Level19::fade2)
      .field("MainPlayer", &Level19::MainPlayer)
      .field("Lock", &Level19::Lock)
      .field("mobile", &Level19::mobile)
      .field("Helicontrols", &Level19::Helicontrols)
      .field("BombingScene", &Level19::BombingScene)
      .field("HeliCopter", &Level19::HeliCopter)
      .handler("CAllpick", &Level19::CAllpick)
      .step("d22", &Level19::d22)
      .step("SCene1", &Level19::SCene1)
      .step("lightt", &Level19::lightt)
      .step("BOmbScene", &Level19::BOmbScene);
}

// ---- BombingFunctionalities ----

// A contact matches one tag at most; the blocks check neither the order nor
// whether a bomb is carried, so a pick-up point touched again hands over its
// bomb again and a drop point touched empty-handed still places its bomb.
void BombingFunctionalities::contact_begin(const engine::Contact& contact) {
  auto& log = services().log;
  if (has_tag(contact, "pickbomb1")) {
    hide(PickBomb1);
    show(HeliBomb);
    hide(arrow1);
    show(Blip1);
  } else if (has_tag(contact, "pickbomb2")) {
    log.write("2");
    hide(PickBomb2);
    show(HeliBomb);
    hide(arrow2);
    show(Blip2);
  } else if (has_tag(contact, "pickbomb3")) {
    log.write("3");
    hide(PickBomb3);
    show(HeliBomb);
    hide(arrow3);
    show(Blip3);
  } else if (has_tag(contact, "dropbomb1")) {
    log.write("1");
    show(DropBomb1);
    hide(HeliBomb);
    hide(Blip1);
    show(arrow2);
    show(Sample1);
    bomb1 = true;
  } else if (has_tag(contact, "dropbomb2")) {
    log.write("2");
    show(DropBomb2);
    hide(HeliBomb);
    hide(Blip2);
    bomb2 = true;
    show(arrow3);
    show(Sample2);
  } else if (has_tag(contact, "dropbomb3")) {
    log.write("3");
    show(DropBomb3);
    hide(HeliBomb);
    hide(Blip3);
    bomb3 = true;
    show(Sample3);
    detonation_check();
  }
}

// With the three bombs placed: the timer stops, the helicopter's view and
// controls go, and the detonation set fades in from black.
void BombingFunctionalities::detonation_check() {
  if (!(bomb1 && bomb2 && bomb3)) return;
  hide(Timer);
  hide(timerUI);
  hide(testCamera);
  hide(controls);
  hide(FAdelast);
  show(Fadenow);
  show(ActionTime);
  schedule("Complete", 10);
}

void BombingFunctionalities::Complete() {  // 10 s: the wide shot of the building
  hide(scene2);
  show(LastCamera);
  schedule("e1", 1);
}
void BombingFunctionalities::e1() {  // 11 s
  show(exp1);
  schedule("e2", 1.5);
}
void BombingFunctionalities::e2() {  // 12.5 s
  show(exp2);
  schedule("e3", 1);
}
void BombingFunctionalities::e3() {  // 13.5 s
  show(exp3);
  schedule("e4", 0.5);
}
void BombingFunctionalities::e4() {  // 14 s
  show(exp4);
  schedule("e5", 1);
}
void BombingFunctionalities::e5() {  // 15 s
  show(exp5);
  schedule("finish", 1);
}
// 16 s, with no fade-out: the last blast cuts to the result screen.
void BombingFunctionalities::finish() { mission::complete(*this, 19, 15000); }

void BombingFunctionalities::describe(engine::TypeBuilder<BombingFunctionalities>& t) {
  using B = BombingFunctionalities;
  t.field("PickBomb1", &B::PickBomb1)
      .field("PickBomb2", &B::PickBomb2)
      .field("PickBomb3", &B::PickBomb3)
      .field("DropBomb1", &B::DropBomb1)
      .field("DropBomb2", &B::DropBomb2)
      .field("DropBomb3", &B::DropBomb3)
      .field("HeliBomb", &B::HeliBomb)
      .field("Blip1", &B::Blip1)
      .field("Blip2", &B::Blip2)
      .field("Blip3", &B::Blip3)
      .field("arrow1", &B::arrow1)
      .field("arrow2", &B::arrow2)
      .field("arrow3", &B::arrow3)
      .field("bomb1", &B::bomb1)
      .field("bomb2", &B::bomb2)
      .field("bomb3", &B::bomb3)
      .field("Sample1", &B::Sample1)
      .field("Sample2", &B::Sample2)
      .field("Sample3", &B::Sample3)
      .field("ActionTime", &B::ActionTime)
      .field("FAdelast", &B::FAdelast)
      .field("Fadenow", &B::Fadenow)
      .field("LastCamera", &B::LastCamera)
      .field("exp1", &B::exp1)
      .field("exp2", &B::exp2)
      .field("exp3", &B::exp3)
      .field("exp4", &B::exp4)
      .field("exp5", &B::exp5)
      .field("controls", &B::controls)
      .field("testCamera", &B::testCamera)
      .field("scene2", &B::scene2)
      .field("Timer", &B::Timer)
      .field("timerUI", &B::timerUI)
      .step("Complete", &B::Complete)
      .step("e1", &B::e1)
      .step("e2", &B::e2)
      .step("e3", &B::e3)
      .step("e4", &B::e4)
      .step("e5", &B::e5)
      .step("finish", &B::finish);
}
