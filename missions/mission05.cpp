// Mission 5: the meeting script with the dealer's values. Times in the
// comments count from the contact at the meeting point.
#include "missions/mission05.h"

namespace {
const mission::Meeting kMeeting{
    .mission = 5,
    .briefing = "Dealer : Where are you Sheikh??? Come and meet me at Eastern park, Dubai mall..... Hurry up boy its urgent",
    .lines = {{"Sheikh : ", "What Happaned Man.... Whats the problem???", 5},      // lightt, 3 s
              {"Dealer : ", "I have a new task for you....", 5},                   // d1, 8 s
              {"Sheikh : ", "Now What??? ", 5},                                    // d2, 13 s
              {"Dealer : ", "I think you have enough money to buy a gun....", 5},  // d3, 18 s
              {"Sheikh : ", "What hell are you talking about ???? No Way..", 5},   // d4, 23 s
              {"Dealer : ", "you heard it boy..."}},                               // d5, 28 s: stays until black
    .reward = 1500,
};
}  // namespace

Level5::Level5() : MeetingScript(kMeeting) {}

void Level5::describe(engine::TypeBuilder<Level5>& t) { describe_meeting(t, kMeeting); }
