// Mission 11: the meeting script with Lord Mendez's longer talk, which closes
// the cut-scene itself (d10 schedules light2), and three cars that stand in
// the city for the drive only. Times in the comments count from the contact.
#include "missions/mission11.h"

using namespace mission;

namespace {
const Meeting kMeeting{
    .mission = 11,
    .briefing = "Go and meet lord mendez at his residence he will assign you your next tasks",
    .lines = {{"Lord Mendez : ", "you are in the headlines sheikh........", 5},              // lightt, 3 s
              {"Sheikh : ", "What ?!!!! Really !!! ", 3.5},                                  // d1, 8 s
              {"Lord Mendez : ", "You Killed that Bastard.....", 3.5},                      // d2, 11.5 s
              {"Sheikh : ", "Yeah !!! but there is a problem...", 5, true},                 // d3, 15 s
              {"Lord Mendez : ", "Now What??", 3.5, false},                                 // d4, 20 s
              {"Sheikh : ", "Mr jones ran away...", 3.5},                                   // d5, 23.5 s
              {"Lord Mendez : ", "O dont worry i'll take care of that... Now listen....", 5},  // d6, 27 s
              {"Lord Mendez : ",
               "A very close friend of mine is coming to dubai for a very important meeting.... he will be here for "
               "two days... ",
               12},                                                                          // d7, 32 s
              {"Lord Mendez : ", "You have to take care of him.... make sure he reach the meeting place safely....",
               5},                                                                           // d8, 44 s
              {"Sheikh : ", "Alright Lord !!! Consider it done....", 5},                    // d9, 49 s
              {"Lord Mendez : ", "Excellent my boy...", 5}},                                // d10, 54 s: light2 at 59 s
    .reward = 5000,
    .flag = "d2",
    .cut_scene = 0,
};
}  // namespace

Level11::Level11() : MeetingScript(kMeeting) {}

void Level11::car_hidden_at_start() {  // 0 s
  hide(Playercar2);
  hide(Playercar3);
  hide(Playercar4);
}

void Level11::car_shown_for_the_drive() {  // 11 s
  show(Playercar2);
  show(Playercar3);
  show(Playercar4);
}

void Level11::car_hidden_for_the_cut_scene() {  // contact + 3 s
  hide(Playercar2);
  hide(Playercar3);
  hide(Playercar4);
}

void Level11::describe(engine::TypeBuilder<Level11>& t) {
  describe_meeting(t, kMeeting);
  t.field("Playercar2", &Level11::Playercar2).field("Playercar3", &Level11::Playercar3).field("Playercar4", &Level11::Playercar4);
}
