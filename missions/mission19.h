// Mission 19, "Take Lord mendez down": the informer's call, the drive to the
// Central Parking lot, and three C4 bombs carried by a remote-controlled
// helicopter from their pick-up points to a drop point on each floor, until
// the building goes up in a chain of five explosions. Level19 sits on the
// arrival point in front of the parking building; BombingFunctionalities on
// the remote-controlled helicopter.
#pragma once

#include "missions/framework/phone_call.h"

class Level19 : public mission::PhoneCall<Level19> {
 public:
  mission::ObjectRef ui;  // the on-foot controls, away while the helicopter flies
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
  mission::ObjectRef Helicontrols;
  mission::ObjectRef BombingScene;
  mission::ObjectRef HeliCopter;

  void start() override;
  void contact_begin(const engine::Contact& contact) override;

  void CAllpick();
  void d22();
  void SCene1();
  void lightt();
  void BOmbScene();

  static void describe(engine::TypeBuilder<Level19>& t);
};

// The bombing: whatever the helicopter's body touches is looked at by its
// tag. A pick-up point hands over its bomb and lights the way to its drop
// point; a drop point places its bomb (carried or not) and lights the way to
// the next pick-up point. Only the third drop point sets the building off,
// and only once all three bombs are placed.
class BombingFunctionalities : public engine::Component {
 public:
  mission::ObjectRef PickBomb1, PickBomb2, PickBomb3;
  mission::ObjectRef DropBomb1, DropBomb2, DropBomb3;
  mission::ObjectRef HeliBomb;
  mission::ObjectRef Blip1, Blip2, Blip3;
  mission::ObjectRef arrow1, arrow2, arrow3;
  bool bomb1 = false, bomb2 = false, bomb3 = false;
  mission::ObjectRef Sample1, Sample2, Sample3;
  mission::ObjectRef ActionTime;
  mission::ObjectRef FAdelast;
  mission::ObjectRef Fadenow;
  mission::ObjectRef LastCamera;
  mission::ObjectRef exp1, exp2, exp3, exp4, exp5;
  mission::ObjectRef controls;
  mission::ObjectRef testCamera;
  mission::ObjectRef scene2;
  mission::ObjectRef Timer;
  mission::ObjectRef timerUI;

  void contact_begin(const engine::Contact& contact) override;

  void Complete();
  void e1();
  void e2();
  void e3();
  void e4();
  void e5();
  void finish();

  static void describe(engine::TypeBuilder<BombingFunctionalities>& t);

 private:
  void detonation_check();
};
