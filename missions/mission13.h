// Mission 13, "Meet lord mendez": the residence's script (the briefing, the
// drive, the angry boss, the way to the informer) and the informer's
// meeting point, which completes the mission.
#pragma once

#include "missions/framework/standard.h"

class Level13 : public mission::Standard<Level13> {
 public:
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef Blip1;  // the residence
  mission::ObjectRef blip2;  // the informer's meeting point
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef mapsystem;
  mission::Subtitle CashText;
  mission::ObjectRef BlackBar;
  mission::Subtitle SpeechText;
  mission::ObjectRef PlayerCar;
  mission::ObjectRef Sheikh;
  mission::ObjectRef fade1;
  mission::ObjectRef fade2;
  mission::ObjectRef fade3;
  mission::ObjectRef MainPlayer;
  mission::ComponentRef<engine::Button> Lock;
  // One for each car of the garage: "CarValue" 0, 1 and 2.
  mission::ObjectRef PlayerCar2;
  mission::ObjectRef PlayerCar3;
  mission::ObjectRef PlayerCar4;

  void start() override;
  void contact_begin(const engine::Contact& contact) override;

  void SCene1();
  void lightt();
  void d1();
  void d2();
  void d3();
  void d4();
  void d5();
  void d6();
  void light2();
  void d7();
  void l1();
  void scene2();

  // The four car objects: all hidden together; shown as PlayerCar and the one the garage chose.
  void hide_cars();
  void show_cars();

  static void describe(engine::TypeBuilder<Level13>& t);
};

class droplvl13 : public engine::Component {
 public:
  mission::ObjectRef Scene2;  // the informer's cut-scene set
  mission::ObjectRef UI;
  mission::ObjectRef MainPlayer;
  mission::ObjectRef BlackBar;
  mission::Subtitle speechtext;
  mission::ObjectRef PlayerCar;
  mission::ObjectRef sheikh;
  mission::ObjectRef fade;
  mission::ObjectRef mapsystem;
  mission::ObjectRef PlayerCar2;
  mission::ObjectRef PlayerCar3;
  mission::ObjectRef PlayerCar4;
  mission::ObjectRef pause;

  void contact_begin(const engine::Contact& contact) override;

  void d1();
  void d2();
  void d3();
  void d4();
  void d5();
  void d6();
  void final();
  void complete();

  static void describe(engine::TypeBuilder<droplvl13>& t);

 private:
  void line(std::string_view prefix, std::string_view text, std::string_view next);
};
