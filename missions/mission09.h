// Mission 9, "Steal a car for own use": the opening and the car at the Green
// hotel (Level9), and the drop-off zone that completes the mission (DropLevel9).
#pragma once

#include "missions/framework/meeting.h"

// The meeting script's opening, then a pick-up in place of the meeting. Its
// own box collider is the car's bay at the hotel.
class Level9 : public mission::MeetingScript {
 public:
  mission::ObjectRef Blip2;  // the drop-off's blip, shown once the car is reached

  Level9();
  void contact_begin(const engine::Contact& contact) override;  // the pick-up
  static void describe(engine::TypeBuilder<Level9>& t);
};

class DropLevel9 : public engine::Component {
 public:
  mission::ObjectRef Scene2;        // the closing cut-scene's set
  mission::ObjectRef Fade;          // its fader, fading in from black
  mission::ObjectRef UI;
  mission::ObjectRef MainPlayer;
  mission::ObjectRef VehicleCanvas;
  mission::Subtitle SpeechText;
  mission::ObjectRef OriginalFade;  // the fader of the drive
  mission::ObjectRef BlackBar;
  mission::ObjectRef Mapsystem;
  mission::ObjectRef PlayerCar;
  mission::ObjectRef pausebutton;

  void contact_begin(const engine::Contact& contact) override;  // the drop-off
  void SCene();
  void lightq();
  void complete();
  static void describe(engine::TypeBuilder<DropLevel9>& t);
};
