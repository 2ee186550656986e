// Mission 18: the informer's tip, the drive to the century tower, Sheikh's
// oath and the sniper shot. Times in the comments count from the start
// (the briefing) or from the arrival at the tower.
#include "missions/mission18.h"

#include "camera/best_camera.h"
#include "combat/health.h"
#include "combat/helpers.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "platform/camera_rig.h"

using namespace mission;

namespace {

// The sniper camera's animation is a recorded kick of the view: enabling it
// plays it from its first key, disabling it holds the view where it is.
platform::RecordedMotion& animation_of(const ObjectRef& o) {
  return part_of<platform::RecordedMotion>(o, "RecordedMotion");
}

}  // namespace

// ---- Level18 ----

void Level18::start() {  // 0 s
  standard_opening("Informer : Alen is having a meeting with local buisness men at century tower roof top.......");
}

void Level18::SCene1() { standard_free_roam(); }  // 11 s: the drive to the tower

void Level18::contact_begin(const engine::Contact& contact) {
  if (arriving(contact)) standard_arrival("cameraanim");  // cameraanim 3 s later
}

// 3 s: Sheikh swears revenge up on his post; the hero is left where he
// stands, only the controls, the map, the car and the cash go.
void Level18::cameraanim() {
  hide(fade1);
  show(fade2);  // fades in from black
  show(CameraAnimation);
  set_flag(Sheikh, "talk");
  set_usable(Lock, false);
  hide(mapsystem);
  hide(PlayerCar);
  hide_hud(UIButtos);
  enable(CashText, false);
  show(BlackBar);
  set_subtitle(SpeechText, "Sheikh : In the name of my friend.......");
  // From here Sheikh is up on the tower with the rifle; the figure left
  // standing at the arrival point cannot move or fight back, so the street
  // (a civilian he is bumped by) no longer hurts him: the mission has no
  // way to be lost.
  if (auto* health = MainPlayer->get<combat::HealthCount>()) health->set_enabled(false);
  schedule("action1", 11);
}

// 14 s: the sniper view, with the scope, the zoom and the shoot button; it
// lasts until Alen is hit.
void Level18::action1() {
  show(ZoomButton);
  hide(BlackBar);
  clear_subtitle(SpeechText);
  hide(fade2);
  show(fade3);  // fades in from black
  show(ActionScene);
  hide(CameraAnimation);
  show(SniperStock);
  show(SniperButton);
}

// The shoot button: one shot, then the button is away for 0.5 s while the
// view kicks, so the rifle fires at most twice a second.
void Level18::bulletfire() {
  engine::Object& shot = combat::spawn(*this, Bullet, *BarrelEnd);
  combat::push(shot, BarrelEnd->forward() * 20000.0f);
  scene().instantiate(Sound, BarrelEnd->position(), BarrelEnd->rotation());
  hide(SniperButton);
  animation_of(sniperCaemra).set_enabled(true);
  schedule("idle", 0.5);
}

void Level18::idle() {
  animation_of(sniperCaemra).set_enabled(false);
  show(SniperButton);
}

void Level18::describe(engine::TypeBuilder<Level18>& t) {
  t.field("SniperStock", &Level18::SniperStock)
      .field("SniperButton", &Level18::SniperButton)
      .field("UIButtos", &Level18::UIButtos)
      .field("Blip1", &Level18::Blip1)
      .field("CameraAnimation", &Level18::CameraAnimation)
      .field("mapsystem", &Level18::mapsystem)
      .field("CashText", &Level18::CashText)
      .field("BlackBar", &Level18::BlackBar)
      .field("SpeechText", &Level18::SpeechText)
      .field("PlayerCar", &Level18::PlayerCar)
      .field("Sheikh", &Level18::Sheikh)
      .field("fade1", &Level18::fade1)
      .field("fade2", &Level18::fade2)
      .field("fade3", &Level18::fade3)
      .field("MainPlayer", &Level18::MainPlayer)
      .field("Lock", &Level18::Lock)
      .field("ActionScene", &Level18::ActionScene)
      .field("Bullet", &Level18::Bullet)
      .field("BarrelEnd", &Level18::BarrelEnd)
      .field("Sound", &Level18::Sound)
      .field("sniperCaemra", &Level18::sniperCaemra)
      .field("ZoomButton", &Level18::ZoomButton)
      .step("SCene1", &Level18::SCene1)
      .step("cameraanim", &Level18::cameraanim)
      .step("action1", &Level18::action1)
      .handler("bulletfire", &Level18::bulletfire)
      .step("idle", &Level18::idle);
}

// ---- BestCameralvl18 ----

void BestCameralvl18::start() {
  xAngle = 0.0f;
  yAngle = 0.0f;
  Camera->set_euler_angles({0.0f, 0.0f, 0.0f});
}

void BestCameralvl18::update() {
  DragLook{firstpoint, secondpoint, xAngle, yAngle, xAngTemp, yAngTemp}.update(engine(), Camera, 150.0f, -50.0f);
}

void BestCameralvl18::describe(engine::TypeBuilder<BestCameralvl18>& t) {
  t.field("firstpoint", &BestCameralvl18::firstpoint)
      .field("secondpoint", &BestCameralvl18::secondpoint)
      .field("xAngle", &BestCameralvl18::xAngle)
      .field("yAngle", &BestCameralvl18::yAngle)
      .field("xAngTemp", &BestCameralvl18::xAngTemp)
      .field("yAngTemp", &BestCameralvl18::yAngTemp)
      .field("Camera", &BestCameralvl18::Camera);
}

// ---- level18kill and lvl18DestroyDamage ----

// Every hit within the 1.5 s plays the fall again and schedules another
// completion; the first one leaves the scene and the others go with it.
void level18kill::contact_begin(const engine::Contact& contact) {
  if (!has_tag(contact, "c2")) return;
  scene().destroy(*contact.other);
  auto* animation = object().get<engine::Animation>();
  if (!animation) throw engine::MissingReference("no Animation on " + object().path() + " for \"death backward\"");
  animation->play("death backward");
  schedule("complete", 1.5);
}

// No fade-out: the view cuts from Alen's fall to the result screen.
void level18kill::complete() { mission::complete(*this, 18, 10000); }

void level18kill::describe(engine::TypeBuilder<level18kill>& t) { t.step("complete", &level18kill::complete); }

void lvl18DestroyDamage::start() { scene().destroy(object(), 2.0); }
