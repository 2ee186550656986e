// Mission 12, "Drop lord's friend safely": Sheikh picks the friend up in his
// own car, the car drives itself through the city while they talk, the road
// is blocked, the ambush, the friend walks off, the last shot.
#pragma once

#include "missions/framework/mission.h"

class Level12 : public engine::Component {
 public:
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef Blip1;            // the pick-up's blip
  mission::ObjectRef CameraAnimation;  // the pick-up cut-scene's camera rig
  mission::ObjectRef mapsystem;
  mission::Subtitle CashText;
  mission::ObjectRef BlackBar;
  mission::Subtitle SpeechText;
  mission::ObjectRef PlayerCar;        // the player's car: driven to the pick-up, then driving itself
  mission::ObjectRef fade1;            // the drive to the pick-up
  mission::ObjectRef fade2;            // the pick-up cut-scene
  mission::ObjectRef fade3;            // the ride
  mission::ObjectRef fade4;            // the attack
  mission::ObjectRef fade5;            // the last shot
  mission::ObjectRef MainPlayer;
  mission::ComponentRef<engine::Button> Lock;
  mission::ObjectRef CompleteTraffic;  // the city's traffic, hidden for the ride
  mission::ObjectRef PlayerCarAI;      // drives PlayerCar along the ride's route while shown
  mission::ObjectRef PlayerCarCamera;
  mission::ObjectRef Part2;            // the ride's set, with the blocked road
  mission::ObjectRef VehicleCanvas;
  mission::ObjectRef AttackScene;
  mission::ObjectRef Sheikh;           // in the attack, animator flag "crouch"
  mission::ObjectRef Friend;           // animator flags "walk", "walk1", "stealth"
  mission::ObjectRef UI;               // the HUD's root
  mission::ObjectRef CurrentCamera;    // the attack's camera
  mission::ObjectRef FriendCamera;     // the last shot, following the friend

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;  // the pick-up

  void SCene1();
  void scene2();
  void l1();
  void drive();
  void d1();
  void d2();
  void d3();
  void d4();
  void d5();
  void d6();
  void d7();
  void d8();
  void d9();
  void d10();
  void d11();
  void d12();
  void l2();
  void attack();
  void l3();
  void part2();
  void die();
  void l4();
  void finish();

  static void describe(engine::TypeBuilder<Level12>& t);

 private:
  // d3 ... d12: enables the subtitle, says the line, schedules the next step.
  void ride_line(std::string_view prefix, std::string_view line, const char* next, double after);
};
