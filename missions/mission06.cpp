// Mission 6: the meeting script with the gun dealer's values. The rifle is
// paid on arrival, whatever the balance, and completing pays nothing. Times
// in the comments count from the contact at the meeting point.
#include "missions/mission06.h"

namespace {
const mission::Meeting kMeeting{
    .mission = 6,
    .briefing = "Go to 22 Industrial Area, Downtown....... A weapon dealer is waiting for you there......",
    .lines = {{"Sheikh : ", "so you'r the gun dealer???", 5},    // lightt, 3 s
              {"Gun Dealer : ", "Yeah!!!", 5},                  // d1, 8 s
              {"Sheikh : ", "What you have for me ", 5},        // d2, 13 s
              {"Gun Dealer : ", "This M14 22 Caliber Rifle", 5},  // d3, 18 s
              {"Sheikh : ", "How much for this shit???", 5},    // d4, 23 s
              {"Dealer : ", "Only 3 grands"}},                  // d5, 28 s: stays until black
    .reward = 0,
};
}  // namespace

Level6::Level6() : MeetingScript(kMeeting) {}

// 0 s, after lightt is scheduled: cash may go below 0 and shows its sign.
void Level6::arrived() { mission::add_cash(*this, -5000); }

void Level6::describe(engine::TypeBuilder<Level6>& t) { describe_meeting(t, kMeeting); }
