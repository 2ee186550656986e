// Mission 8: the meeting script with Lord Mendez's values and three cars
// that only the cut-scene shows; Sheikh's flag "d4" goes on and off with his
// last lines. Times in the comments count from the contact at the meeting point.
#include "missions/mission08.h"

using namespace mission;

namespace {
const Meeting kMeeting{
    .mission = 8,
    .briefing = "Go and meet Lord Mendez at dubai royal residence",
    .lines = {{"Sheikh : ", "hello Gentlemen", 5},                                             // lightt, 3 s
              {"Lord Mendez : ", "i knew you will come...... Glad to see you boy", 5},          // d1, 8 s
              {"Sheikh : ", "what can i do for you???", 3.5},                                  // d2, 13 s
              {"Lord Mendez : ", "Get youself a ride first... You will need it ", 5},           // d3, 16.5 s
              {"Sheikh : ", "Alright Then i'll find one.........i'll see you later", 3.5, true},  // d4, 21.5 s
              {"Lord Mendez : ", "Good !!! See you then..", 0, false}},                         // d5, 25 s: stays
    .reward = 5000,
    .flag = "d4",
};
}  // namespace

Level8::Level8() : MeetingScript(kMeeting) {}

void Level8::car_hidden_at_start() {  // 0 s: never seen on the drive
  hide(playerCar2);
  hide(playerCar3);
  hide(playerCar4);
}

void Level8::camera_shown() {  // 3 s
  show(playerCar2);
  show(playerCar3);
  show(playerCar4);
}

void Level8::describe(engine::TypeBuilder<Level8>& t) {
  describe_meeting(t, kMeeting);
  t.field("playerCar2", &Level8::playerCar2).field("playerCar3", &Level8::playerCar3).field("playerCar4", &Level8::playerCar4);
}
