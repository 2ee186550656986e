// Game time: real frame time scaled by the time scale. Physics and every
// delay run on game time, so a time scale of 0 freezes them all.
#pragma once

#include "engine/errors.h"

#include <cmath>
#include <string>

namespace engine {

class Clock {
 public:
  static constexpr double kFixedStep = 0.02;  // physics step length, seconds of game time

  double frame_time() const { return frame_time_; }  // real seconds per frame
  // Throws ValueError, and keeps the old value, unless seconds is finite and above 0.
  void set_frame_time(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
      throw ValueError("a frame time is a finite number of seconds above 0, not " + std::to_string(seconds));
    frame_time_ = seconds;
  }
  double time_scale() const { return time_scale_; }
  // Throws ValueError, and keeps the old scale, unless scale is finite and 0 or more:
  // a NaN would stay in game time for the rest of the run.
  void set_time_scale(double scale) {
    if (!std::isfinite(scale) || scale < 0)
      throw ValueError("a time scale is a finite number, 0 or more, not " + std::to_string(scale));
    time_scale_ = scale;
  }

  double delta() const { return delta_; }      // game time of the current frame
  double now() const { return now_; }          // game time since the engine began
  long long frame_count() const { return frames_; }

  void begin_frame() {
    delta_ = frame_time_ * time_scale_;
    now_ += delta_;
    ++frames_;
  }

 private:
  double frame_time_ = 1.0 / 60.0;
  double time_scale_ = 1.0;
  double delta_ = 0.0;
  double now_ = 0.0;
  long long frames_ = 0;
};

}  // namespace engine
