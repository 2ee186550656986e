// Mission 17, "Collect Information from informer": the informer's call and
// his meeting behind the Dubai mall, one script on the meeting point.
#pragma once

#include "missions/framework/phone_call.h"

class Level17 : public mission::PhoneCall<Level17> {
 public:
  mission::ObjectRef CallButton;
  mission::ObjectRef ring;
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef Blip1;
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef mapsystem;
  mission::Subtitle CashText;
  mission::ObjectRef BlackBar;
  mission::Subtitle SpeechText;
  mission::ObjectRef PlayerCar;
  mission::ObjectRef Sheikh;  // on the phone; gone when the free roam begins
  mission::ObjectRef fade1;
  mission::ObjectRef fade2;
  mission::ObjectRef MainPlayer;
  mission::ComponentRef<engine::Button> Lock;
  mission::ObjectRef mobile;
  mission::ObjectRef Sheikh2;  // at the meeting

  void start() override;
  void contact_begin(const engine::Contact& contact) override;

  void CAllpick();
  void d22();
  void SCene1();
  void lightt();
  void d1();
  void d2();
  void d3();
  void d4();
  void d5();
  void d6();
  void d7();
  void light2();
  void complete();

  static void describe(engine::TypeBuilder<Level17>& t);
};
