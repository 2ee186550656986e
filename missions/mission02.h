// Mission 2, "Deliver the package": the meeting point, the package and the drop point.
#pragma once

#include "missions/framework/mission.h"

// Declares three components that each handle their own contacts and per-frame update; only Level2
// also has a start hook. None names another's type, and each carries its own references, so
// Moneytext, for one, is a field of all three. describe is static, so it needs no instance.
class Level2 : public engine::Component {
 public:
  mission::ObjectRef MainPlayer;
  mission::ObjectRef Player;
  mission::ObjectRef Client;
  mission::ObjectRef Fader;
  mission::ObjectRef OriginalFader;
  mission::ObjectRef CAmera;
  mission::List<mission::ObjectRef> UIButtos;
  mission::Subtitle Speech;
  std::string human;
  mission::ObjectRef Blip;
  mission::ObjectRef parcel;
  mission::ObjectRef BlackBAr;
  mission::Subtitle Moneytext;
  mission::ObjectRef mapsystem;
  mission::ComponentRef<engine::Button> Lock;

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  void Light();
  void activelight();
  void stop();
  // No arguments and no result: the shape that step() takes in the other missions, where
  // schedule() then asks for a step by its registered name.
  void d2();
  void d3();
  void d4();
  void d5();
  void d6();
  void d7();
  void Simple();
  static void describe(engine::TypeBuilder<Level2>& t);

 private:
  void line(std::string_view prefix, std::string_view text);
};

class ParcelLevel2 : public engine::Component {
 public:
  mission::Subtitle speech;
  mission::ObjectRef selfblip;
  mission::ObjectRef Blip3;
  mission::ObjectRef BlackBar;  // set in the scene, not used by the package
  mission::Subtitle Moneytext;

  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  void empty();
  static void describe(engine::TypeBuilder<ParcelLevel2>& t);
};

class ParcelDroplvl2 : public engine::Component {
 public:
  mission::Subtitle speech;
  mission::ObjectRef Selfblip;
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef UI;
  mission::ObjectRef Bag;
  mission::ObjectRef bag2;
  mission::ObjectRef Sheikh;
  mission::ObjectRef MrJones;
  mission::ObjectRef BlackBAr;
  mission::ObjectRef MainPlayer;
  mission::Subtitle Moneytext;
  mission::ObjectRef mapsystem;
  mission::ObjectRef PauseButton;

  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  void drop();
  void talking();
  // Separate from the methods of the same names in Level2: each class has its own describe, with a
  // builder for its own type.
  void d2();
  void d3();
  void d4();
  void d5();
  // final is special only in certain positions in C++, so it is a legal method name here.
  void final();
  void complete();
  static void describe(engine::TypeBuilder<ParcelDroplvl2>& t);
};
