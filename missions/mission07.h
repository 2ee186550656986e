// Mission 7, "Meet Lord Mendez at his residence": Sheikh hands Lord Mendez
// the gun at the Dubai royal residence.
#pragma once

#include "missions/framework/meeting.h"

class Level7 : public mission::MeetingScript {
 public:
  Level7();
  static void describe(engine::TypeBuilder<Level7>& t);
};
