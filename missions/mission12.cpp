// Mission 12: the opening of the meeting script, then a pick-up in the
// player's own car and a chain that plays without input: the ride, the
// ambush, the last shot. Times in the comments count from the mission's
// start for the opening and from the pick-up contact after it.
#include "missions/mission12.h"

using namespace mission;

void Level12::start() {  // 0 s
  set_usable(Lock, false);
  hide(mapsystem);
  hide(PlayerCar);
  hide_hud(UIButtos);
  enable(CashText, false);
  show(BlackBar);
  set_subtitle(SpeechText, "Go and pick lord mendez's friend with your own car and drop him at west central park");
  schedule("SCene1", 11);
}

void Level12::update() { show_cash(CashText, *this); }

void Level12::SCene1() {  // 11 s
  show(mapsystem);
  show(PlayerCar);
  show(Blip1);
  clear_subtitle(SpeechText);
  hide(BlackBar);
  show_hud(UIButtos);
  enable(CashText);
}

void Level12::contact_begin(const engine::Contact& contact) {
  // Only the player's own car picks the friend up; on foot or in another car nothing happens.
  if (!contact.other || !contact.other->has_tag("c2") || own_box_collider_is_trigger(*this)) return;
  hide(VehicleCanvas);
  own_box_collider_to_trigger(*this);
  start_fade_out(*this);
  destroy(Blip1);
  schedule("scene2", 3);
}

void Level12::scene2() {  // 3 s: the friend at the door; the controls do not come back
  hide(fade1);
  show(fade2);
  hide(MainPlayer);
  hide(PlayerCar);
  enable(CashText, false);
  hide(mapsystem);
  show(CameraAnimation);
  hide_hud(UIButtos);
  show(BlackBar);
  enable(SpeechText);
  set_subtitle(SpeechText, "Lord's Friend");
  schedule("l1", 10);
}

void Level12::l1() {  // 13 s
  start_fade_out(*this);
  schedule("drive", 3);
}

void Level12::drive() {  // 16 s: the car drives itself; the player does not steer
  hide(fade2);
  show(fade3);
  enable_car_part(PlayerCar, "Traffic");
  show(PlayerCarCamera);
  show(PlayerCar);
  show(PlayerCarAI);
  enable_car_part(PlayerCar, "CarController", false);
  hide(CompleteTraffic);
  hide(BlackBar);
  clear_subtitle(SpeechText);
  show(Part2);
  schedule("d1", 1);
}

void Level12::d1() {  // 17 s
  show(BlackBar);
  enable(SpeechText);
  says(SpeechText, "Lord's Friend : ", "Who the hell are you blackie???? ");
  schedule("d2", 5);
}
void Level12::d2() {  // 22 s
  says(SpeechText, "Lord's Friend : ", "Lord Mendez's collegue ");
  schedule("d3", 5);
}

void Level12::ride_line(std::string_view prefix, std::string_view line, const char* next, double after) {
  enable(SpeechText);
  says(SpeechText, prefix, line);
  schedule(next, after);
}

void Level12::d3() { ride_line("Lord's Friend : ", "Oh yeah !! I've heard alot about you ", "d4", 5); }      // 27 s
void Level12::d4() { ride_line("Lord's Friend : ", "You really got balls man i must say ", "d5", 5); }       // 32 s
void Level12::d5() { ride_line("Lord's Friend : ", "you are the one who took jeorge down??? ", "d6", 5); }  // 37 s
void Level12::d6() { ride_line("Sheikh : ", "Yeah ", "d7", 5); }                                          // 42 s
void Level12::d7() { ride_line("Lord's Friend : ", "Aaah that was a piece of shit ", "d8", 5); }            // 47 s
void Level12::d8() { ride_line("Sheikh : ", "Never thought things will change so rapidly  ", "d9", 5); }   // 52 s
void Level12::d9() {  // 57 s
  ride_line("Lord's Friend : ", "That's part of the life my Son, you have to face any type of challenges.... ", "d10", 5);
}
void Level12::d10() { ride_line("Sheikh : ", "Yeah Right... ", "d11", 5); }                          // 62 s
void Level12::d11() { ride_line("Lord's Friend : ", "The road seems to be blocked ", "d12", 5); }   // 67 s
void Level12::d12() { ride_line("Lord's Friend : ", "Oh fuck its a trap...", "l2", 6); }            // 72 s

void Level12::l2() {  // 78 s
  start_fade_out(*this);
  schedule("attack", 3);
}

void Level12::attack() {  // 81 s
  hide(UI);
  destroy(PlayerCar);  // gone at the end of the frame: the lines below still reach it
  set_flag(Sheikh, "crouch");
  set_flag(Friend, "walk");
  show(AttackScene);
  enable(SpeechText, false);
  hide(BlackBar);
  hide(fade3);
  show(fade4);
  hide(PlayerCar);
  hide(PlayerCarAI);
  enable_car_part(PlayerCar, "Traffic", false);
  hide(PlayerCarCamera);
  schedule("l3", 6);
}

void Level12::l3() { schedule("part2", 5); }  // 87 s

void Level12::part2() {  // 92 s: no fade-out before this swap
  set_flag(Friend, "walk1");
  hide(CurrentCamera);
  show(FriendCamera);
  hide(fade4);
  show(fade5);
  schedule("die", 3);
}

void Level12::die() {  // 95 s
  set_flag(Friend, "stealth");
  schedule("l4", 3);
}

void Level12::l4() {  // 98 s
  start_fade_out(*this);
  schedule("finish", 3);
}

void Level12::finish() { complete(*this, 12, 4500); }  // 101 s

void Level12::describe(engine::TypeBuilder<Level12>& t) {
  t.field("UIButtos", &Level12::UIButtos)
      .field("Blip1", &Level12::Blip1)
      .field("CameraAnimation", &Level12::CameraAnimation)
      .field("mapsystem", &Level12::mapsystem)
      .field("CashText", &Level12::CashText)
      .field("BlackBar", &Level12::BlackBar)
      .field("SpeechText", &Level12::SpeechText)
      .field("PlayerCar", &Level12::PlayerCar)
      .field("fade1", &Level12::fade1)
      .field("fade2", &Level12::fade2)
      .field("fade3", &Level12::fade3)
      .field("fade4", &Level12::fade4)
      .field("fade5", &Level12::fade5)
      .field("MainPlayer", &Level12::MainPlayer)
      .field("Lock", &Level12::Lock)
      .field("CompleteTraffic", &Level12::CompleteTraffic)
      .field("PlayerCarAI", &Level12::PlayerCarAI)
      .field("PlayerCarCamera", &Level12::PlayerCarCamera)
      .field("Part2", &Level12::Part2)
      .field("VehicleCanvas", &Level12::VehicleCanvas)
      .field("AttackScene", &Level12::AttackScene)
      .field("Sheikh", &Level12::Sheikh)
      .field("Friend", &Level12::Friend)
      .field("UI", &Level12::UI)
      .field("CurrentCamera", &Level12::CurrentCamera)
      .field("FriendCamera", &Level12::FriendCamera)
      .step("SCene1", &Level12::SCene1)
      .step("scene2", &Level12::scene2)
      .step("l1", &Level12::l1)
      .step("drive", &Level12::drive)
      .step("d1", &Level12::d1)
      .step("d2", &Level12::d2)
      .step("d3", &Level12::d3)
      .step("d4", &Level12::d4)
      .step("d5", &Level12::d5)
      .step("d6", &Level12::d6)
      .step("d7", &Level12::d7)
      .step("d8", &Level12::d8)
      .step("d9", &Level12::d9)
      .step("d10", &Level12::d10)
      .step("d11", &Level12::d11)
      .step("d12", &Level12::d12)
      .step("l2", &Level12::l2)
      .step("attack", &Level12::attack)
      .step("l3", &Level12::l3)
      .step("part2", &Level12::part2)
      .step("die", &Level12::die)
      .step("l4", &Level12::l4)
      .step("finish", &Level12::finish);
}
