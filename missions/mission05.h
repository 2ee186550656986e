// Mission 5, "Meeting with dealer ": the dealer calls Sheikh to Eastern park
// at the Dubai mall and tells him he can afford a gun now.
#pragma once

#include "missions/framework/meeting.h"

class Level5 : public mission::MeetingScript {
 public:
  Level5();
  static void describe(engine::TypeBuilder<Level5>& t);
};
