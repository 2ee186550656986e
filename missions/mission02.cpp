// Mission 2: the dealer sends the hero for a package at 12 St.louis and on to
// Mr Jones at Central Park. Times in the comments count from each contact.
#include "missions/mission02.h"

#include "engine/engine.h"

using namespace mission;

// ---- the meeting point ----

void Level2::line(std::string_view prefix, std::string_view text) {
  // Speech gets the speaker's prefix and the text; human gets the text without the prefix.
  says(Speech, prefix, text);
  human = std::string(text);
}

void Level2::start() { set_usable(Lock, false); }

void Level2::update() { show_cash(Moneytext, *this); }

// Everything queued here counts from the contact, so the order of the schedule calls does not set
// the order of the scene; the delays do.
void Level2::contact_begin(const engine::Contact& contact) {
  if (!is_player(contact)) return;
  enable(Moneytext, false);
  hide(mapsystem);
  // Turned off at the first contact, so that a second one cannot queue the cut-scene twice.
  disable_own_box_collider(*this);
  destroy(Blip);
  start_fade_out(*this);
  schedule("Light", 3);
  schedule("activelight", 3);
  schedule("stop", 9);
  hide_hud(UIButtos);
  // Independent of the dialogue chain, which reaches d7 at 9 + 4 + 2 + 5 + 4 + 3 + 2 = 29 s. The
  // last line therefore stands for 3 s, and longer dialogue delays need a later value here.
  schedule("Simple", 32);
}

// Runs 3 s into the fade started at the contact, so the change of actors and camera falls behind
// the dark screen.
void Level2::Light() { actor_swap(Player, MainPlayer, OriginalFader, CAmera); }  // 3 s

void Level2::activelight() { show(Fader); }  // 3 s

void Level2::stop() {  // 9 s
  show(BlackBAr);
  line("Dealer : ", "So!!! Ready to do some serious work??? ");
  schedule("d2", 4);
  // Sets the double's "talk" flag first and then starts the dealer's clip; d2 is already scheduled
  // if either actor lacks its animation part.
  start_talking(Player, Client);
}

void Level2::d2() {  // 13 s
  line("Sheikh : ", "Yeah");
  schedule("d3", 2);
}
void Level2::d3() {  // 15 s
  line("Dealer : ", "Alright Listen Carefully!!! There is a package placed at 12 St.louis at the end of the road ");
  schedule("d4", 5);
}
void Level2::d4() {  // 20 s
  line("Dealer : ", "Get that package and deliver it to Mr.Jones at Central Park");
  schedule("d5", 4);
}
void Level2::d5() {  // 24 s
  line("Dealer : ", "Sure you can handle this??");
  schedule("d6", 3);
}
void Level2::d6() {  // 27 s
  line("Sheikh : ", "Yeah No Problem");
  schedule("d7", 2);
}
// Schedules nothing: the scene is closed by Simple, queued back at the contact.
void Level2::d7() { line("Dealer : ", "Alright then! Good luck"); }  // 29 s

// Undoes the cut-scene without a fade: what the contact and the swap hid comes back, and the
// double, the dealer and the cut-scene camera go. The marker and the first fader were destroyed
// and do not return.
void Level2::Simple() {  // 32 s: free play, the package is the goal
  hide(BlackBAr);
  clear_subtitle(Speech);
  enable(Moneytext);
  show(parcel);
  hide(CAmera);
  show(MainPlayer);
  hide(Player);
  hide(Client);
  show(mapsystem);
  // Uses the default pattern, as the hide at the contact did, so every entry gets back exactly
  // what it lost.
  show_hud(UIButtos);
}

// A new timed step has to be added here under the same name that schedule() is given.
void Level2::describe(engine::TypeBuilder<Level2>& t) {
  t.field("MainPlayer", &Level2::MainPlayer)
      .field("Player", &Level2::Player)
      .field("Client", &Level2::Client)
      .field("Fader", &Level2::Fader)
      .field("OriginalFader", &Level2::OriginalFader)
      .field("CAmera", &Level2::CAmera)
      .field("UIButtos", &Level2::UIButtos)
      .field("Speech", &Level2::Speech)
      .field("human", &Level2::human)
      .field("Blip", &Level2::Blip)
      .field("parcel", &Level2::parcel)
      .field("BlackBAr", &Level2::BlackBAr)
      .field("Moneytext", &Level2::Moneytext)
      .field("mapsystem", &Level2::mapsystem)
      .field("Lock", &Level2::Lock)
      .step("Light", &Level2::Light)
      .step("activelight", &Level2::activelight)
      .step("stop", &Level2::stop)
      .step("d2", &Level2::d2)
      .step("d3", &Level2::d3)
      .step("d4", &Level2::d4)
      .step("d5", &Level2::d5)
      .step("d6", &Level2::d6)
      .step("d7", &Level2::d7)
      .step("Simple", &Level2::Simple);
}

// ---- the package ----

void ParcelLevel2::update() { show_cash(Moneytext, *this); }

void ParcelLevel2::contact_begin(const engine::Contact& contact) {
  if (!is_player(contact)) return;
  // The collider becomes a trigger instead of being switched off: bodies pass through the package
  // while it waits for its removal, and no further contact begins.
  own_box_collider_to_trigger(*this);
  hide(selfblip);
  set_subtitle(speech, "Sheikh : Got the package");
  show(Blip3);
  // The step belongs to this object's own script, so the package has to stay in the scene until it
  // has run.
  schedule("empty", 3);
}

// The subtitle is cleared here because this script goes away with its object and has no later step
// to do it.
void ParcelLevel2::empty() {  // 3 s: the package is gone from the world
  clear_subtitle(speech);
  object().scene().destroy(object());
}

void ParcelLevel2::describe(engine::TypeBuilder<ParcelLevel2>& t) {
  t.field("speech", &ParcelLevel2::speech)
      .field("selfblip", &ParcelLevel2::selfblip)
      .field("Blip3", &ParcelLevel2::Blip3)
      .field("BlackBar", &ParcelLevel2::BlackBar)
      .field("Moneytext", &ParcelLevel2::Moneytext)
      .step("empty", &ParcelLevel2::empty);
}

// ---- the drop point ----

void ParcelDroplvl2::update() { show_cash(Moneytext, *this); }

// Unlike the meeting point, this scene opens without a fade: the camera, the black bar and the
// first line appear at the contact, and the line stands for 4 s.
void ParcelDroplvl2::contact_begin(const engine::Contact& contact) {
  if (!is_player(contact)) return;
  hide(mapsystem);
  hide(MainPlayer);
  show(BlackBAr);
  set_subtitle(speech, "Sheikh : Where's Mr.Jones?");
  own_box_collider_to_trigger(*this);
  schedule("drop", 4);
  hide(Selfblip);
  show(CameraAnimation);
  hide(UI);
  schedule("talking", 4);  // same due time as drop, and after it: no empty subtitle in between
  hide(PauseButton);
}

// Must run before talking. The other way round, it would wipe Mr Jones's first line and leave the
// subtitle blank until d2 at 10 s.
void ParcelDroplvl2::drop() { clear_subtitle(speech); }  // 4 s

void ParcelDroplvl2::talking() {  // 4 s
  set_subtitle(speech, "Mr Jones : So you are the new boy Jeorge was talking about");
  // Sheikh takes the double's role here and gets the "talk" flag, while MrJones plays the
  // speaker's clip.
  start_talking(Sheikh, MrJones);
  schedule("d2", 6);
}

void ParcelDroplvl2::d2() {  // 10 s
  set_subtitle(speech, "Sheikh : Yeah");
  schedule("d3", 2);
}
void ParcelDroplvl2::d3() {  // 12 s
  set_subtitle(speech, "Mr Jones : Where's my package???");
  schedule("d4", 4);
}
// Bag and bag2 change visibility in one step, so the package is never seen in both places or in
// neither.
void ParcelDroplvl2::d4() {  // 16 s: the package changes hands
  set_subtitle(speech, "Sheikh : Here you go.......");
  hide(Bag);
  show(bag2);
  schedule("d5", 3);
}
void ParcelDroplvl2::d5() {  // 19 s
  set_subtitle(speech, "Mr Jones : Good job Habibi :* im impressed see you around boy. I have something for you");
  // The fade starts at 23 s, so the mission pays out 25 s after the drop point was reached.
  schedule("final", 4);
}

// The 2 s delay gives the fade time to show before the completion step requests the next scene.
void ParcelDroplvl2::final() {  // 23 s
  start_fade_out(*this);
  schedule("complete", 2);
}

// The namespace has to be spelled out, since the member of the same name hides the shared
// function. The call adds 2000 to the stored cash and writes "lev3" = 3.
void ParcelDroplvl2::complete() { mission::complete(*this, 2, 2000); }  // 25 s

// Both "final" and "complete" are reached only by name through schedule(), so renaming a step
// means changing its string here and at the call.
void ParcelDroplvl2::describe(engine::TypeBuilder<ParcelDroplvl2>& t) {
  t.field("speech", &ParcelDroplvl2::speech)
      .field("Selfblip", &ParcelDroplvl2::Selfblip)
      .field("CameraAnimation", &ParcelDroplvl2::CameraAnimation)
      .field("UI", &ParcelDroplvl2::UI)
      .field("Bag", &ParcelDroplvl2::Bag)
      .field("bag2", &ParcelDroplvl2::bag2)
      .field("Sheikh", &ParcelDroplvl2::Sheikh)
      .field("MrJones", &ParcelDroplvl2::MrJones)
      .field("BlackBAr", &ParcelDroplvl2::BlackBAr)
      .field("MainPlayer", &ParcelDroplvl2::MainPlayer)
      .field("Moneytext", &ParcelDroplvl2::Moneytext)
      .field("mapsystem", &ParcelDroplvl2::mapsystem)
      .field("PauseButton", &ParcelDroplvl2::PauseButton)
      .step("drop", &ParcelDroplvl2::drop)
      .step("talking", &ParcelDroplvl2::talking)
      .step("d2", &ParcelDroplvl2::d2)
      .step("d3", &ParcelDroplvl2::d3)
      .step("d4", &ParcelDroplvl2::d4)
      .step("d5", &ParcelDroplvl2::d5)
      .step("final", &ParcelDroplvl2::final)
      .step("complete", &ParcelDroplvl2::complete);
}
