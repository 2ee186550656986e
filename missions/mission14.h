// Mission 14, "Take down don bravo": the drive to the industrial area, the
// shot at Don Bravo on foot, his escape by car, the helicopter chase with its
// door gun, the getaway car's end, and the failure when the helicopter
// reaches the end of the chase first.
#pragma once

#include "combat/player_gun.h"
#include "missions/framework/standard.h"

// On the arrival point at the industrial area.
class Level14 : public mission::Standard<Level14> {
 public:
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef Blip1;
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef mapsystem;
  mission::Subtitle CashText;
  mission::ObjectRef BlackBar;
  mission::Subtitle SpeechText;
  mission::ObjectRef PlayerCar;
  mission::ObjectRef fade1;
  mission::ObjectRef fade2;
  mission::ObjectRef MainPlayer;
  mission::ComponentRef<engine::Button> Lock;

  void start() override;
  void contact_begin(const engine::Contact& contact) override;

  void SCene1();
  void lightt();
  void scene2();

  static void describe(engine::TypeBuilder<Level14>& t);
};

// On Don Bravo's body: the hero's bullet that sends him running.
class levl14bravorun : public engine::Component {
 public:
  mission::ObjectRef Mrjones;  // his figure, with the clip "run"
  mission::ObjectRef internalcamera;
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef mapsystem;
  mission::ObjectRef BlackBar;
  mission::Subtitle SpeechText;
  mission::ObjectRef firebutton;
  mission::ObjectRef MainPlayer;
  mission::ComponentRef<engine::Button> Lock;
  mission::ObjectRef mrjonesAI;
  mission::ObjectRef CashText;  // the cash text's object
  mission::ObjectRef fade2;
  mission::ObjectRef fade3;
  mission::ObjectRef KillingScene;
  mission::ObjectRef LevelFire;
  mission::ObjectRef Lockout;
  mission::ObjectRef PauseButton;

  void contact_begin(const engine::Contact& contact) override;

  void f1();
  void chopperscene();

  static void describe(engine::TypeBuilder<levl14bravorun>& t);
};

// The helicopter's door gun: the hero's gun under a second name, with the
// same fields, operations and starting values; its bullets carry "pdbullet".
class FiringFunctionalitieslvl14 : public combat::FiringFunctionalities {
 public:
  static void describe(engine::TypeBuilder<FiringFunctionalitieslvl14>& t);
};

// On the getaway car: counts the door gun's hits and blows the car up.
class lvl14humhealth : public engine::Component {
 public:
  int health = 0;
  mission::Subtitle HealthText;
  mission::ObjectRef fire;
  mission::ObjectRef Explosion;
  mission::ObjectRef Carbody;
  mission::ObjectRef carAI;
  mission::ObjectRef nextScene;
  mission::ObjectRef CurrentScene;
  mission::ObjectRef Sheikh;
  mission::ObjectRef Fade;
  mission::Subtitle SpeehText;
  mission::ObjectRef FireButton;
  mission::ObjectRef PauseButton;

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;

  void nextscene();
  void complete();
  void finish();

  static void describe(engine::TypeBuilder<lvl14humhealth>& t);
};

// At the end of the chase route: the helicopter got there first.
class lvl14stop : public engine::Component {
 public:
  mission::Subtitle speechtext;

  void contact_begin(const engine::Contact& contact) override;

  void complete();
  void finish();

  static void describe(engine::TypeBuilder<lvl14stop>& t);
};
