// Mission 16, "16.Drop your friend": Sheikh drives his friend to the park;
// the friend says goodbye and walks off, and a car bomb beside him goes off
// in a slowed shot. level16 sits on the park's arrival point.
#pragma once

#include "missions/framework/standard.h"

class level16 : public mission::Standard<level16> {
 public:
  static constexpr double kSlowMotion = 0.5;  // the time scale of the bomb shot

  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef Blip1;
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
  mission::ObjectRef VehicleCanvas;
  mission::ComponentRef<engine::Button> Lock;
  mission::ObjectRef Scene2;
  mission::ObjectRef Friend;
  mission::ObjectRef Car;
  mission::ObjectRef Blast;
  mission::ObjectRef CAmera;
  mission::ObjectRef Rec;

  void start() override;
  void contact_begin(const engine::Contact& contact) override;
  void SCene1();
  void lightt();
  void fading();
  void nextscene();
  void blast();
  void resume();
  static void describe(engine::TypeBuilder<level16>& t);
};
