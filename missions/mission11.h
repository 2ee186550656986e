// Mission 11, "Meet lord mendez again": Lord Mendez has read of Jeorge's end
// and asks Sheikh to look after a close friend who comes to Dubai.
#pragma once

#include "missions/framework/meeting.h"

class Level11 : public mission::MeetingScript {
 public:
  // Further cars, seen during the drive only: shown at SCene1, hidden at lightt.
  mission::ObjectRef Playercar2;
  mission::ObjectRef Playercar3;
  mission::ObjectRef Playercar4;

  Level11();
  static void describe(engine::TypeBuilder<Level11>& t);

 protected:
  void car_hidden_at_start() override;
  void car_shown_for_the_drive() override;
  void car_hidden_for_the_cut_scene() override;
};
