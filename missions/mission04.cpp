// Mission 4: the dealer calls to be picked up at 22 Industrial Area,
// Downtown; a cut-scene shows him walking out to the car; the hero drives
// him to the drop-off, where Sheikh talks and the mission pays 2000. Times
// in the comments count from the mission's start, then from each contact.
#include "missions/mission04.h"

#include "engine/engine.h"
#include "engine/physics/colliders.h"

using namespace mission;

namespace {
// The dealer's walk: a fixed step each frame, whatever the frame's length.
constexpr float kWalkPerFrame = 0.02f;
}  // namespace

// ---- the call and the pick-up ----

void Level4::start() {  // 0 s
  set_usable(Lock, false);
  hide(mapsystem);
  hide(PlayerCar);
  hide_hud(UIButtos);
  enable(CashText, false);
  show(BlackBar);
  set_subtitle(SpeechText,
               "Dealer : Where are you Sheikh??? Come and pick me up at 22 Industrial Area, Downtown Mr Jones Will be "
               "waiting for me");
  schedule("SCene1", 11);
}

void Level4::SCene1() {  // 11 s: free play, the pick-up is the goal
  show(mapsystem);
  show(PlayerCar);
  show(Blip1);
  clear_subtitle(SpeechText);
  hide(BlackBar);
  show_hud(UIButtos);
  enable(CashText);
}

void Level4::update() {
  if (walk) Client->translate(Client->forward() * kWalkPerFrame);
  show_cash(CashText, *this);
}

void Level4::contact_begin(const engine::Contact& contact) {  // 0 s of the pick-up
  // A trigger after the first, so a second body in the same step finds it done.
  if (!is_player(contact) || own_box_collider_is_trigger(*this)) return;
  hide(mapsystem);
  hide(PlayerCar);
  start_fade_out(*this);
  destroy(Blip1);
  own_box_collider_to_trigger(*this);
  schedule("lights", 3);
  schedule("Check2", 13);
  hide_hud(UIButtos);
  enable(CashText, false);
  schedule("secondcamera", 6);
}

void Level4::lights() {  // 3 s: the first view fades in
  hide(Fade1);
  hide(MainPlayer);
  show(CameraAnimation);
  show(Fade2);
}

void Level4::secondcamera() {  // 6 s
  start_fade_out(*this);
  schedule("lights2", 1.5);
}

void Level4::lights2() {  // 7.5 s: the second view, the dealer walks out
  hide(c1);
  hide(Fade2);
  show(c2);
  cross_fade(Client, "walk");
  walk = true;
  show(Fade3);
}

void Level4::Check2() {  // 13 s
  start_fade_out(*this);
  schedule("lights3", 3);
}

void Level4::lights3() {  // 16 s: the drive, the dealer in the car
  show(mapsystem);
  show(PlayerCar);
  show(SittingDealer);
  hide(Fade3);
  show(Fade4);
  hide(CameraAnimation);
  hide(Client);
  show(Blip2);
  show_hero(MainPlayer);
  enable(CashText);
  show_hud(UIButtos);
}

void Level4::describe(engine::TypeBuilder<Level4>& t) {
  t.field("CameraAnimation", &Level4::CameraAnimation)
      .field("Blip1", &Level4::Blip1)
      .field("Blip2", &Level4::Blip2)
      .field("Fade1", &Level4::Fade1)
      .field("Fade2", &Level4::Fade2)
      .field("Fade3", &Level4::Fade3)
      .field("Fade4", &Level4::Fade4)
      .field("MainPlayer", &Level4::MainPlayer)
      .field("UIButtos", &Level4::UIButtos)
      .field("SpeechText", &Level4::SpeechText)
      .field("CashText", &Level4::CashText)
      .field("c1", &Level4::c1)
      .field("c2", &Level4::c2)
      .field("Client", &Level4::Client)
      .field("walk", &Level4::walk)
      .field("SittingDealer", &Level4::SittingDealer)
      .field("PlayerCar", &Level4::PlayerCar)
      .field("BlackBar", &Level4::BlackBar)
      .field("mapsystem", &Level4::mapsystem)
      .field("Lock", &Level4::Lock)
      .step("SCene1", &Level4::SCene1)
      .step("lights", &Level4::lights)
      .step("secondcamera", &Level4::secondcamera)
      .step("lights2", &Level4::lights2)
      .step("Check2", &Level4::Check2)
      .step("lights3", &Level4::lights3);
}

// ---- the drop-off ----

void DropLev4::update() { show_cash(CashText, *this); }

// The zone stays solid and live: each new contact runs this again.
void DropLev4::contact_begin(const engine::Contact& contact) {  // 0 s
  if (!is_player(contact)) return;
  hide(mapsystem);
  auto* box = object().get<engine::BoxCollider>();
  if (!box) throw engine::MissingReference("no BoxCollider on " + object().path());
  box->isTrigger = false;  // solid, as it was: the zone takes further contacts
  enable(CashText, false);
  start_fade_out(*this);
  hide(PlayerCar);
  hide(UI);
  schedule("Animate", 3);
  hide(pausebutton);
}

void DropLev4::Animate() {  // 3 s: Sheikh talks
  hide(MainPlayer);
  hide(Fade);
  show(Fade2);
  show(CameraAnimation);
  set_flag(SHeikh, "talk");
  schedule("Light", 8);
}

void DropLev4::Light() {  // 11 s
  start_fade_out(*this);
  schedule("Complete", 3);
}

void DropLev4::Complete() { complete(*this, 4, 2000); }  // 14 s

void DropLev4::describe(engine::TypeBuilder<DropLev4>& t) {
  t.field("CameraAnimation", &DropLev4::CameraAnimation)
      .field("PlayerCar", &DropLev4::PlayerCar)
      .field("Fade", &DropLev4::Fade)
      .field("Fade2", &DropLev4::Fade2)
      .field("UI", &DropLev4::UI)
      .field("SHeikh", &DropLev4::SHeikh)
      .field("CashText", &DropLev4::CashText)
      .field("MainPlayer", &DropLev4::MainPlayer)
      .field("mapsystem", &DropLev4::mapsystem)
      .field("pausebutton", &DropLev4::pausebutton)
      .step("Animate", &DropLev4::Animate)
      .step("Light", &DropLev4::Light)
      .step("Complete", &DropLev4::Complete);
}

// ---- the dealer in the car ----

void SeatedPassenger::update() {
  for (std::size_t i = 0; i < cars.size(); ++i) {
    engine::Object& car = *cars[i];
    if (!car.active()) continue;
    object().set_position(glm::vec3(car.world_matrix() * glm::vec4(seat, 1.0f)));
    object().set_rotation(car.rotation());
    return;
  }
}

void SeatedPassenger::describe(engine::TypeBuilder<SeatedPassenger>& t) {
  t.field("cars", &SeatedPassenger::cars).field("seat", &SeatedPassenger::seat);
}
