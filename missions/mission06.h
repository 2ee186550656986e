// Mission 6, "Meet lord mendez and handover the gun": a gun dealer at 22
// Industrial Area sells Sheikh an M14, and the price goes the moment he arrives.
#pragma once

#include "missions/framework/meeting.h"

class Level6 : public mission::MeetingScript {
 public:
  Level6();
  static void describe(engine::TypeBuilder<Level6>& t);

 protected:
  void arrived() override;
};
