// Mission 3, "Steal the car": Mr Jones's briefing over the binoculars, the
// blue muscle car in 24 lane street West (the pick-up) and its drop-off.
#pragma once

#include "missions/framework/mission.h"

// Splits the mission between two components. Level3 plays the briefing and hands over control in
// act1, 28 s in, while DropLevel3 waits for a contact and ends in Complete. Steps are scheduled by
// the string names that describe registers, so renaming one means changing both places.
class Level3 : public engine::Component {
 public:
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef MainPlayer;
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef Binoculors;
  mission::ObjectRef BlackBar;
  mission::Subtitle Speech;
  mission::ObjectRef Fade1;
  mission::ObjectRef Fade2;
  mission::ObjectRef Arrow;
  mission::ObjectRef Blip;
  mission::ObjectRef Blip2;
  mission::Subtitle Moneytext;
  mission::ObjectRef mapsystem;
  mission::ComponentRef<engine::Button> Lock;

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  void d2();
  void d3();
  void d4();
  void d5();
  void d6();
  void SseneStart();
  void act1();
  void fader();
  static void describe(engine::TypeBuilder<Level3>& t);
};

class DropLevel3 : public engine::Component {
 public:
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef Fade1;
  mission::ObjectRef Fade2;
  mission::ObjectRef MainPlayer;
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef MainCar;
  mission::ObjectRef VehicleCanvas;
  mission::Subtitle Moneytext;
  mission::ObjectRef mapsystem;

  void update() override;
  // The object needs at least six children: this hides 0 to 5 and throws MissingReference at the
  // first one lacking.
  void contact_begin(const engine::Contact& contact) override;
  void act1();
  void Dim();
  void againfade();
  // Due 2 + 5 + 3 = 10 s after the contact, through act1 and againfade.
  void Complete();
  static void describe(engine::TypeBuilder<DropLevel3>& t);
};
