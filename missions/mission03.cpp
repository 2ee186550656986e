// Mission 3: Mr Jones shows the hero a blue muscle car through binoculars and
// sends him to steal it; the drop-off takes it, or him, and pays 3000. Times
// in the comments count from the mission's start, then from the drop-off's
// contact.
#include "missions/mission03.h"

#include "engine/engine.h"

using namespace mission;

namespace {
bool own_collider_on(engine::Component& goal) {
  const engine::Component* box = goal.object().get("BoxCollider");
  return box && box->enabled();
}
}  // namespace

// ---- the briefing and the pick-up ----

void Level3::start() {  // 0 s
  set_usable(Lock, false);
  enable(Moneytext, false);
  show(BlackBar);
  show(Binoculors);
  says(Speech, "Mr Jones : ", "There is a blue Muscle car parked in 24 lane street West... Go and steal the car");
  schedule("d2", 7);
  show(CameraAnimation);
  hide_hud(UIButtos);
  hide(mapsystem);
  schedule("SseneStart", 25);
}

void Level3::update() { show_cash(Moneytext, *this); }

void Level3::d2() {  // 7 s
  says(Speech, "Sheikh : ", "Do i look like a thief???");
  schedule("d3", 4);
}
void Level3::d3() {  // 11 s
  says(Speech, "Mr Jones : ", "Well !!! No,But thats part of the business");
  schedule("d4", 4);
}
void Level3::d4() {  // 15 s
  says(Speech, "Mr jones : ", "Once you'r in there's no way out....");
  schedule("d5", 4);
}
void Level3::d5() {  // 19 s
  says(Speech, "Mr jones : ", "Now Hurry up !!! We dont have all day ....");
  schedule("d6", 4);
}
void Level3::d6() { says(Speech, "Sheikh : ", "Huhhh !!! Yeah Right..."); }  // 23 s: stays until act1

void Level3::SseneStart() {  // 25 s
  start_fade_out(*this);
  schedule("act1", 3);
  schedule("fader", 3);
}

void Level3::act1() {  // 28 s: free play, the car is the goal
  show(mapsystem);
  show(Arrow);
  show(Blip);
  show(Fade2);
  hide(CameraAnimation);
  show_hero(MainPlayer);
  hide(Binoculors);
  hide(BlackBar);
  clear_subtitle(Speech);
  enable(Moneytext);
  show_hud(UIButtos);
}

void Level3::fader() { hide(Fade1); }  // 28 s, after act1

void Level3::contact_begin(const engine::Contact& contact) {
  // Off after the first, so a second body in the same step finds it done.
  if (!is_player(contact) || !own_collider_on(*this)) return;
  destroy(Blip);
  show(Blip2);
  hide(Arrow);
  disable_own_box_collider(*this);
}

void Level3::describe(engine::TypeBuilder<Level3>& t) {
  t.field("CameraAnimation", &Level3::CameraAnimation)
      .field("MainPlayer", &Level3::MainPlayer)
      .field("UIButtos", &Level3::UIButtos)
      .field("Binoculors", &Level3::Binoculors)
      .field("BlackBar", &Level3::BlackBar)
      .field("Speech", &Level3::Speech)
      .field("Fade1", &Level3::Fade1)
      .field("Fade2", &Level3::Fade2)
      .field("Arrow", &Level3::Arrow)
      .field("Blip", &Level3::Blip)
      .field("Blip2", &Level3::Blip2)
      .field("Moneytext", &Level3::Moneytext)
      .field("mapsystem", &Level3::mapsystem)
      .field("Lock", &Level3::Lock)
      .step("d2", &Level3::d2)
      .step("d3", &Level3::d3)
      .step("d4", &Level3::d4)
      .step("d5", &Level3::d5)
      .step("d6", &Level3::d6)
      .step("SseneStart", &Level3::SseneStart)
      .step("act1", &Level3::act1)
      .step("fader", &Level3::fader);
}

// ---- the drop-off ----

void DropLevel3::update() { show_cash(Moneytext, *this); }

void DropLevel3::contact_begin(const engine::Contact& contact) {  // 0 s
  const bool arrives = is_player(contact) || (contact.other && contact.other->has_tag("c1"));
  if (!arrives || !own_collider_on(*this)) return;
  hide(mapsystem);
  start_fade_out(*this);
  own_box_collider_to_trigger(*this);
  disable_own_box_collider(*this);
  // The zone's markers.
  for (int i = 0; i < 6; ++i) {
    if (static_cast<std::size_t>(i) >= object().children().size())
      throw engine::MissingReference("the drop-off has no marker " + std::to_string(i));
    object().children()[static_cast<std::size_t>(i)]->set_active(false);
  }
  schedule("act1", 2);
  schedule("Dim", 2);
  enable(Moneytext, false);
  hide_hud(UIButtos);
}

void DropLevel3::act1() {  // 2 s: the cut-scene fades in
  show(CameraAnimation);
  show(Fade2);
  schedule("againfade", 5);
}

void DropLevel3::Dim() {  // 2 s, after act1
  hide(VehicleCanvas);
  hide(Fade1);
  hide(MainCar);
  hide(MainPlayer);
}

void DropLevel3::againfade() {  // 7 s
  start_fade_out(*this);
  schedule("Complete", 3);
}

void DropLevel3::Complete() { complete(*this, 3, 3000); }  // 10 s

void DropLevel3::describe(engine::TypeBuilder<DropLevel3>& t) {
  t.field("CameraAnimation", &DropLevel3::CameraAnimation)
      .field("Fade1", &DropLevel3::Fade1)
      .field("Fade2", &DropLevel3::Fade2)
      .field("MainPlayer", &DropLevel3::MainPlayer)
      .field("UIButtos", &DropLevel3::UIButtos)
      .field("MainCar", &DropLevel3::MainCar)
      .field("VehicleCanvas", &DropLevel3::VehicleCanvas)
      .field("Moneytext", &DropLevel3::Moneytext)
      .field("mapsystem", &DropLevel3::mapsystem)
      .step("act1", &DropLevel3::act1)
      .step("Dim", &DropLevel3::Dim)
      .step("againfade", &DropLevel3::againfade)
      .step("Complete", &DropLevel3::Complete);
}
