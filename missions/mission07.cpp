// Mission 7: the meeting script with Lord Mendez's values; Sheikh's flag
// "d2" goes on and off with his lines. Times in the comments count from the
// contact at the meeting point.
#include "missions/mission07.h"

namespace {
const mission::Meeting kMeeting{
    .mission = 7,
    .briefing = "deliver the gun to Lord Mendez at dubai royal residence",
    .lines = {{"Sheikh : ", "Morning Lord Mendez", 5},        // lightt, 3 s
              {"Lord Mendez : ", "Brought my package???", 5},  // d1, 8 s
              {"Sheikh : ", "Yeah !!!", 3.5, true},            // d2, 13 s
              {"Lord Mendez : ", "Great!!!! Im impressed boy.......See you around  i have something for you....", 5,
               false},                                         // d3, 16.5 s
              {"Sheikh : ", "Any time Sir....", 3.5, true},    // d4, 21.5 s
              {"Lord Mendez : ", "Ya-ALLAH Habibi ", 0, false}},  // d5, 25 s: stays until black
    .reward = 5000,
    .flag = "d2",
};
}  // namespace

Level7::Level7() : MeetingScript(kMeeting) {}

void Level7::describe(engine::TypeBuilder<Level7>& t) { describe_meeting(t, kMeeting); }
