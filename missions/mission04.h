// Mission 4, "Drop dealer with same car": the dealer's call, his pick-up at
// 22 Industrial Area, Downtown with its two-view cut-scene, the ride with
// him in the car and the drop-off.
#pragma once

#include "missions/framework/mission.h"

class Level4 : public engine::Component {
 public:
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef Blip1;
  mission::ObjectRef Blip2;
  mission::ObjectRef Fade1;
  mission::ObjectRef Fade2;
  mission::ObjectRef Fade3;
  mission::ObjectRef Fade4;
  mission::ObjectRef MainPlayer;
  mission::List<mission::ObjectRef> UIButtos;
  mission::Subtitle SpeechText;
  mission::Subtitle CashText;
  mission::ObjectRef c1;
  mission::ObjectRef c2;
  mission::ObjectRef Client;
  bool walk = false;
  mission::ObjectRef SittingDealer;
  mission::ObjectRef PlayerCar;
  mission::ObjectRef BlackBar;
  mission::ObjectRef mapsystem;
  mission::ComponentRef<engine::Button> Lock;

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  void SCene1();
  void lights();
  void secondcamera();
  void lights2();
  void Check2();
  void lights3();
  static void describe(engine::TypeBuilder<Level4>& t);
};

class DropLev4 : public engine::Component {
 public:
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef PlayerCar;
  mission::ObjectRef Fade;
  mission::ObjectRef Fade2;
  mission::ObjectRef UI;
  mission::ObjectRef SHeikh;
  mission::Subtitle CashText;
  mission::ObjectRef MainPlayer;
  mission::ObjectRef mapsystem;
  mission::ObjectRef pausebutton;

  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  void Animate();
  void Light();
  void Complete();
  static void describe(engine::TypeBuilder<DropLev4>& t);
};

// A passenger who rides in whichever of the cars is placed (the player's
// chosen car): each frame it sits at `seat` in that car's frame.
class SeatedPassenger : public engine::Component {
 public:
  mission::List<mission::ObjectRef> cars;
  glm::vec3 seat{0.0f};

  void update() override;
  static void describe(engine::TypeBuilder<SeatedPassenger>& t);
};
