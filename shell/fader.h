// The screen fader: a full-screen picture drawn over every other GUI element,
// opaque when its scene opens, fading in, and turned to black by beginfade(3)
// before a scene hands over to the next.
#pragma once

#include "engine/component.h"
#include "engine/gui.h"
#include "engine/registry.h"

#include <string>

class fadeing : public engine::Component {
 public:
  std::string fadingin;     // picture name; the scenes give a plain black one
  float fadespeed = 0.8f;   // opacity per second of game time, before the direction

  // Sets the direction (-1 fades in, 3 fades out) and returns fadespeed. The
  // fade goes on from the current opacity: nothing jumps.
  float beginfade(int direction);

  // One fade step per GUI pass, on the pass's game-time delta, so a time
  // scale of 0 freezes the fade where it stands.
  void gui(engine::GuiPass& pass) override;

  float opacity() const { return alpha; }
  static void describe(engine::TypeBuilder<fadeing>& t);

 private:
  int drawdepth = -1000;  // lower is drawn later: over everything else
  float alpha = 1.0f;
  int fadedirection = -1;
};
