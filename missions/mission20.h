// Mission 20, "Fly to another city": the drive to the Dubai beach airport,
// the plane's take-off and its explosion, the grey frozen picture with the
// quotation and "TO BE CONTINUED.....", and the way back to the result
// screens. The last mission: it pays and unlocks nothing. Level20 sits on
// the arrival point on the airport's apron.
#pragma once

#include "missions/framework/standard.h"

class Level20 : public mission::Standard<Level20> {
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
  mission::ObjectRef scene1;
  mission::ObjectRef scene2;
  mission::ObjectRef Plane;
  mission::ObjectRef explosion;
  mission::ObjectRef PlaneParent;  // its recorded flight path is its animation
  mission::ObjectRef GreyCamera;   // carries the grayscale effect, off until the freeze

  void start() override;
  void contact_begin(const engine::Contact& contact) override;

  void SCene1();
  void lightt();
  void ndscene();
  void blast();
  void pausing();
  void d1();
  void d2();
  void light2();
  void complete();

  static void describe(engine::TypeBuilder<Level20>& t);
};
