// The input journal's lines and their exact numbers.
#include "engine/journal.h"

#include "engine/clock.h"

#include <cstdio>

namespace engine {

void InputJournal::set_sink(Sink sink) {
  sink_ = std::move(sink);
  frame_time_ = -1.0;  // a new recording starts with the frame time and the screen
  screen_w_ = screen_h_ = -1.0f;
}

void InputJournal::note(std::string_view line) const {
  if (on()) sink_(clock_.frame_count(), line);
}

void InputJournal::frame_begins(double frame_time, float screen_w, float screen_h) {
  if (!sink_) return;
  if (frame_time != frame_time_) {
    frame_time_ = frame_time;
    note("dt " + exact(frame_time));
  }
  if (screen_w != screen_w_ || screen_h != screen_h_) {
    screen_w_ = screen_w;
    screen_h_ = screen_h;
    note("screen " + exact(screen_w) + " " + exact(screen_h));
  }
}

std::string InputJournal::exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string InputJournal::exact(float v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

}  // namespace engine
