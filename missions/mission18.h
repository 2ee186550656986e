// Mission 18, "Take Revenge of you friend": the drive to the century tower,
// Sheikh's oath, the sniper view on the tower's roof where Alen meets the
// businessmen, and Alen's fall. Level18 sits on the arrival point at the
// tower, BestCameralvl18 aims the sniper view, level18kill is on Alen and
// lvl18DestroyDamage on what must go 2 s after it appears (shots, their sounds).
#pragma once

#include "missions/framework/standard.h"

#include <glm/vec3.hpp>

class Level18 : public mission::Standard<Level18> {
 public:
  mission::ObjectRef SniperStock;  // the scope picture over the sniper view
  mission::ObjectRef SniperButton;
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
  mission::ComponentRef<engine::Button> Lock;
  mission::ObjectRef ActionScene;  // the rooftop with Alen and the businessmen
  engine::Template Bullet;         // tagged "c2", which Alen reacts to
  mission::ObjectRef BarrelEnd;    // turns with the aim; every shot leaves along its forward
  engine::Template Sound;
  mission::ObjectRef sniperCaemra;  // its recorded kick plays for 0.5 s after each shot
  mission::ObjectRef ZoomButton;

  void start() override;
  void contact_begin(const engine::Contact& contact) override;

  void SCene1();
  void cameraanim();
  void action1();
  void bulletfire();
  void idle();

  static void describe(engine::TypeBuilder<Level18>& t);
};

// The sniper view's aim: the drag-to-look camera with its own gains. The
// full screen width turns the view by 150 degrees, the full height tilts it
// by 50; the first touch alone counts, each drag goes on from the angles the
// last one left, and nothing is clamped.
class BestCameralvl18 : public engine::Component {
 public:
  engine::ObjectRef Camera;

  void start() override;
  void update() override;
  static void describe(engine::TypeBuilder<BestCameralvl18>& t);

 private:
  // Screen positions with y up the screen: a drag upwards is a positive y
  // and tilts the view up (a negative pitch).
  glm::vec3 firstpoint{0.0f};
  glm::vec3 secondpoint{0.0f};
  float xAngle = 0.0f;
  float yAngle = 0.0f;
  float xAngTemp = 0.0f;
  float yAngTemp = 0.0f;
};

// On Alen: a sniper bullet ("c2") that touches him is gone at once, he falls
// backwards, and the mission completes 1.5 s later.
class level18kill : public engine::Component {
 public:
  void contact_begin(const engine::Contact& contact) override;
  void complete();
  static void describe(engine::TypeBuilder<level18kill>& t);
};

// Its object is gone 2 s (game time) after it first runs.
class lvl18DestroyDamage : public engine::Component {
 public:
  void start() override;
};
