// The shot timer that gunmen and the player's gun share: a countdown that
// lets one shot go whenever it stands at 0 while its owner's firing flag is
// set, and is wound up again by the shot itself.
#pragma once

namespace combat {

// Counts `cooldowmtimer` down by the frame time, never below 0. Returns true
// when the owner may shoot now (the timer stands at 0 and it is firing); the
// caller then shoots and sets the timer to its interval.
inline bool shot_due(float& cooldowmtimer, float frame_time, bool firing) {
  if (cooldowmtimer > 0.0f) {
    cooldowmtimer -= frame_time;
    if (cooldowmtimer < 0.0f) cooldowmtimer = 0.0f;
  }
  return cooldowmtimer == 0.0f && firing;
}

}  // namespace combat
