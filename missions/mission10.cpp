// Mission 10: Lord Mendez tells Sheikh that dealer Jeorge means to kill him;
// then Sheikh hunts the dealer down. Times in the comments count from the
// meeting contact (Level10) or from a hit on the dealer (DealerRun10).
#include "missions/mission10.h"

#include "combat/helpers.h"
#include "engine/engine.h"
#include "missions/framework/standard.h"
#include "vehicles/enter_exit.h"

using namespace mission;

namespace {
const Meeting kMission10{
    .mission = 10,
    .briefing = "Go and meet lord mendez at west town park",
    .lines = {{"Lord Mendez : ", "Wallah !!! Look who's here ", 5},                                      // lightt 3 s
              {"Sheikh : ", "Hi lord.....Good to see you again", 5},                                     // d1 8 s
              {"Lord Mendez : ", "Where have you been all the time???", 3.5},                            // d2 13 s
              {"Sheikh : ", "i was busy tightening some loose ends with Dealer Jeorge", 5},              // d3 16.5 s
              {"Lord Mendez : ", "Aaaah That filthy animal", 3.5},                                       // d4 21.5 s
              {"Sheikh : ",
               "What Happened Lord....He's a good man....I've been working with him from the very first time....", 5},  // d5 25 s
              {"Lord Mendez : ", "AAh you poor sheikh...... You also came into his trap.....", 5},       // d6 30 s
              {"Sheikh : ", "What do you mean by trap?????", 5},                                         // d7 35 s
              {"Lord Mendez : ", "you are the next one.....", 5},                                        // d8 40 s
              {"Sheikh : ", "You mean he's gonna kill me....", 5},                                       // d9 45 s
              {"Lord Mendez : ",
               "Yeah!!! you moron... Of course he's gonna kill you.... thats what he always do...", 5},  // d10 50 s
              {"Sheikh : ", "what should i do now???", 5},                                               // d11 55 s
              {"Lord Mendez : ", "Finish him....", 3}},  // d12 60 s; the last line schedules light2 (63 s)
    .cut_scene = 0,
    .armed = true,  // the one mission of the meetings that may shoot from the start
};

// Shows the hero again, on foot: the chase is run on foot. Seated in the car
// he arrived in, he is not shown where he sits, inside the car's body: he
// leaves it by its exit, and the car puts him beside it on its next frame.
void show_hero_on_foot(const ObjectRef& hero) {
  engine::Object& h = hero.get();
  if (engine::Object* car = h.parent())
    if (auto* entry = car->get<CarEntry>(); entry && entry->player() == &h && entry->opened()) {
      entry->ExitCar();
      return;
    }
  show(hero);
}
}  // namespace

// ---- the meeting ----

Level10::Level10() : MeetingScript(kMission10) {}

// The contact keeps Blip1 for the return of control and only hides its
// markers, after the fade-out has started.
void Level10::remove_blip() { hide_children(*Blip1, 7); }

void Level10::light2() { schedule("complete", 3); }  // 63 s: no fade-out

void Level10::complete() {  // 66 s: the second part
  hide(CameraAnimation);
  destroy(Blip1);
  show_hero_on_foot(MainPlayer);
  show(Fade3);  // fades in from black on the park
  show(mapsystem);
  show(PlayerCar);
  hide(fade2);
  clear_subtitle(SpeechText);
  hide(BlackBar);
  show_hud(UIButtos);
  enable(CashText);
  show(Scene2);
}

void Level10::describe(engine::TypeBuilder<Level10>& t) {
  describe_meeting(t, kMission10);
  t.field("Fade3", &Level10::Fade3).field("Scene2", &Level10::Scene2);
}

// ---- the dealer ----

void DealerRun10::contact_begin(const engine::Contact& contact) {
  if (!has_tag(contact, "Pbullet") || dealerhealth <= 0) return;
  combat::spawn(*this, Blood, *bloodend);
  show(Timer);  // the countdown runs from the first hit
  cross_fade(Mrjones, "run");
  cross_fade(Dealer, "hit_back");
  hide(DealerAIcomponent);
  schedule("Gothit", 1);
  show(DJonesAIcomponent);
  --dealerhealth;
}

void DealerRun10::Gothit() {  // 1 s after each hit
  if (dealerhealth > 0) {  // he runs on
    show(DealerAIcomponent);
    cross_fade(Dealer, "run");
    own_box_collider_to_solid(*this);
    return;
  }
  // Dead: the closing shot. Every Gothit still pending comes here again.
  hide(mapsustem);
  own_box_collider_to_trigger(*this);
  hide(Timer);  // the countdown stops
  hide(guard2);
  hide(Guard1);
  show(BlackBar);
  hide(DealerAIcomponent);
  hide(Arrow);
  cross_fade(Dealer, "death backward");
  schedule("stop", 3.5);
  schedule("finish", 9);
  destroy(fade[0]);
  destroy(fade[1]);
  destroy(fade[2]);
  show(fade[3]);  // fades in from black on the dead man
  hide(MainPlayer);
  hide(UI);
  show(CameraAnimation);
  set_subtitle(SpeechText, "Sheikh : Looks like someone is going to hell......Farewell Jeorge....");
}

void DealerRun10::stop() {  // 3.5 s after his death
  set_flag(Sheikh, "talk");
  enable(timer, false);
}

void DealerRun10::finish() { schedule("finish2", 3); }  // 9 s: no fade-out

void DealerRun10::finish2() {  // 12 s
  // Two hits within a second of each other leave two Gothits, so two of
  // these; when both fall in one frame, before the scene changes, the
  // second must not pay again.
  if (paid_) return;
  paid_ = true;
  mission::complete(*this, 10, 6000);
}

void DealerRun10::describe(engine::TypeBuilder<DealerRun10>& t) {
  t.field("Arrow", &DealerRun10::Arrow)
      .field("Mrjones", &DealerRun10::Mrjones)
      .field("Dealer", &DealerRun10::Dealer)
      .field("DealerAIcomponent", &DealerRun10::DealerAIcomponent)
      .field("DJonesAIcomponent", &DealerRun10::DJonesAIcomponent)
      .field("dealerhealth", &DealerRun10::dealerhealth)
      .field("Blood", &DealerRun10::Blood)
      .field("bloodend", &DealerRun10::bloodend)
      .field("CameraAnimation", &DealerRun10::CameraAnimation)
      .field("UI", &DealerRun10::UI)
      .field("MainPlayer", &DealerRun10::MainPlayer)
      .field("SpeechText", &DealerRun10::SpeechText)
      .field("fade", &DealerRun10::fade)
      .field("BlackBar", &DealerRun10::BlackBar)
      .field("Sheikh", &DealerRun10::Sheikh)
      .field("Guard1", &DealerRun10::Guard1)
      .field("guard2", &DealerRun10::guard2)
      .field("Timer", &DealerRun10::Timer)
      .field("mapsustem", &DealerRun10::mapsustem)
      .field("timer", &DealerRun10::timer)
      .step("Gothit", &DealerRun10::Gothit)
      .step("stop", &DealerRun10::stop)
      .step("finish", &DealerRun10::finish)
      .step("finish2", &DealerRun10::finish2);
}
