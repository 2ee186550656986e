// Mission 10, "Assasinate dealer jeorge": the meeting with Lord Mendez at
// west town park (Level10), then the dealer who runs and must be shot before
// the countdown that his first wound starts runs out (DealerRun10).
#pragma once

#include "missions/framework/meeting.h"

#include <string>

// The meeting script, armed from the start; its closing steps hand control
// back for the second part instead of completing the mission.
class Level10 : public mission::MeetingScript {
 public:
  mission::ObjectRef Fade3;   // the second part's fader
  mission::ObjectRef Scene2;  // the second part's set: the dealer, Mr Jones, the guards

  Level10();
  void light2() override;
  void complete() override;
  static void describe(engine::TypeBuilder<Level10>& t);

 protected:
  void remove_blip() override;
};

// On the dealer, whose own box collider the hero's bullets hit.
class DealerRun10 : public engine::Component {
 public:
  mission::ObjectRef Arrow;
  mission::ObjectRef Mrjones;
  mission::ObjectRef Dealer;
  mission::ObjectRef DealerAIcomponent;  // his mover: hidden, he stands
  mission::ObjectRef DJonesAIcomponent;  // Mr Jones's mover
  int dealerhealth = 0;
  engine::Template Blood;
  mission::ObjectRef bloodend;
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef UI;
  mission::ObjectRef MainPlayer;
  mission::Subtitle SpeechText;
  mission::List<mission::ObjectRef> fade;  // 0-2 the earlier faders, 3 the closing one
  mission::ObjectRef BlackBar;
  mission::ObjectRef Sheikh;
  mission::ObjectRef Guard1;
  mission::ObjectRef guard2;
  mission::ObjectRef Timer;                // the countdown, running while shown
  mission::ObjectRef mapsustem;
  mission::Subtitle timer;

  void contact_begin(const engine::Contact& contact) override;  // a hit
  void Gothit();
  void stop();
  void finish();
  void finish2();
  static void describe(engine::TypeBuilder<DealerRun10>& t);

 private:
  bool paid_ = false;
};
