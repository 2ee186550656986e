// Mission 1: the hero meets his first dealer. Times in the comments count
// from the contact at the meeting point.
#include "missions/mission01.h"

#include "engine/engine.h"

using namespace mission;

// Plays the first meeting as a timed cut-scene that ends in a payout. Contact with the player
// clears the goal and queues the actor swap, the second fader, the dialogue and the closing step.
// The dialogue steps then chain themselves, each scheduling the next, while the closing step runs
// on its own timer from the contact. That step fades out and schedules the completion, which
// requests the next scene and stores the money.
void Level1::line(std::string_view prefix, std::string_view text) {
  says(Speech, prefix, text);
  // For "Sheikh : " and "Yeah" the subtitle shows "Sheikh : Yeah", while this field keeps "Yeah"
  // alone.
  human = std::string(text);
}

void Level1::start() { set_usable(Lock, false); }

void Level1::update() { show_cash(MoneyText, *this); }

void Level1::contact_begin(const engine::Contact& contact) {
  if (!is_player(contact)) return;
  hide(MapSyatem);
  enable(MoneyText, false);
  // With the box off, this goal reports no second contact that would queue the whole sequence
  // again.
  disable_own_box_collider(*this);
  destroy(Blip);
  start_fade_out(*this);
  schedule("Light", 3);
  schedule("activelight", 3);
  schedule("stop", 9);
  hide_hud(UIButtos, kMission1Hud);
  schedule("Simple", 25);
}

void Level1::Light() { actor_swap(Player, MainPlayer, OriginalFader, CAmera); }  // 3 s

void Level1::activelight() { show(Fader); }  // 3 s: the second fader fades in

void Level1::stop() {  // 9 s
  show(BlackBar);
  line("Dealer : ", "Hey Sheikh!! Looks like you are new in the town");
  schedule("d2", 4);
  // Comes after the line and the schedule, so an actor without its animation part stops this step
  // but not the conversation.
  start_talking(Player, Client);
}

void Level1::d2() {  // 13 s
  line("Sheikh : ", "Yeah");
  schedule("d3", 2);
}
void Level1::d3() {  // 15 s
  line("Dealer : ", "Wanna Earn Some Money????");
  schedule("d4", 2);
}
void Level1::d4() {  // 17 s
  line("Sheikh : ", "Yeah!!! I think So");
  schedule("d5", 2);
}
void Level1::d5() {  // 19 s
  line("Dealer : ", "Dare to do something???");
  schedule("d6", 2);
}
void Level1::d6() {  // 21 s
  line("Sheikh : ", "Yeah Sure");
  schedule("d7", 2);
}
void Level1::d7() { line("Dealer : ", "Alright then !!! Listen Carefully"); }  // 23 s: stays until black

// The HUD, the map and the black bar are not brought back here, as the next step requests another
// scene.
void Level1::Simple() {  // 25 s
  start_fade_out(*this);
  schedule("complete", 2);
  enable(MoneyText);
  hide(CAmera);
  show(MainPlayer);
  hide(Player);
  hide(Client);
}

void Level1::complete() {  // 27 s: the load waits for the step to return, so every write lands first
  engine().request_load("GameComplete");
  auto& store = services().store;
  Money = engine::saturating_add(Money, 1000);
  store.write_int("MoneyPref", Money);
  // Reads back the value just written, so the whole of Money is added, not just the 1000. With
  // Money at 0 and 500 stored, MoneyPref becomes 1000 and TotalCash 1500.
  TotalMoney = engine::saturating_add(store.read_int("MoneyPref"), store.read_int("TotalCash"));
  store.write_int("lev2", 2);
  store.write_int("TotalCash", TotalMoney);
}

// The strings given to schedule() must match the step names registered here.
void Level1::describe(engine::TypeBuilder<Level1>& t) {
  t.field("MainPlayer", &Level1::MainPlayer)
      .field("Player", &Level1::Player)
      .field("Client", &Level1::Client)
      .field("Fader", &Level1::Fader)
      .field("OriginalFader", &Level1::OriginalFader)
      .field("CAmera", &Level1::CAmera)
      .field("UIButtos", &Level1::UIButtos)
      .field("Speech", &Level1::Speech)
      .field("human", &Level1::human)
      .field("Blip", &Level1::Blip)
      .field("BlackBar", &Level1::BlackBar)
      .field("Money", &Level1::Money)
      .field("TotalMoney", &Level1::TotalMoney)
      .field("MoneyText", &Level1::MoneyText)
      .field("MapSyatem", &Level1::MapSyatem)
      .field("Lock", &Level1::Lock)
      .step("Light", &Level1::Light)
      .step("activelight", &Level1::activelight)
      .step("stop", &Level1::stop)
      .step("d2", &Level1::d2)
      .step("d3", &Level1::d3)
      .step("d4", &Level1::d4)
      .step("d5", &Level1::d5)
      .step("d6", &Level1::d6)
      .step("d7", &Level1::d7)
      .step("Simple", &Level1::Simple)
      .step("complete", &Level1::complete);
}
