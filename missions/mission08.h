// Mission 8, "Get a new car": Lord Mendez, among his cars at the residence,
// tells Sheikh to get himself a ride first.
#pragma once

#include "missions/framework/meeting.h"

class Level8 : public mission::MeetingScript {
 public:
  // Cars seen only in the cut-scene: hidden at start, shown at lightt.
  mission::ObjectRef playerCar2;
  mission::ObjectRef playerCar3;
  mission::ObjectRef playerCar4;

  Level8();
  static void describe(engine::TypeBuilder<Level8>& t);

 protected:
  void car_hidden_at_start() override;
  void camera_shown() override;
};
