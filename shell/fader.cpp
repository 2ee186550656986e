// The screen fader's step and drawing.
#include "shell/fader.h"

#include <algorithm>

float fadeing::beginfade(int direction) {
  fadedirection = direction;
  return fadespeed;
}

void fadeing::gui(engine::GuiPass& pass) {
  alpha += fadespeed * static_cast<float>(fadedirection) * static_cast<float>(pass.delta());
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  // Keeps drawing at opacity 0 once faded in: a fader has no idle state.
  pass.color.a = alpha;
  pass.depth = drawdepth;
  pass.draw_texture({0.0f, 0.0f, pass.screen_width(), pass.screen_height()}, fadingin);
}

void fadeing::describe(engine::TypeBuilder<fadeing>& t) {
  t.field("fadingin", &fadeing::fadingin)
      .field("fadespeed", &fadeing::fadespeed)
      .field("drawdepth", &fadeing::drawdepth)
      .field("alpha", &fadeing::alpha)
      .field("fadedirection", &fadeing::fadedirection)
      .handler("beginfade", &fadeing::beginfade);
}
