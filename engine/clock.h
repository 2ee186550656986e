// Game time: real frame time scaled by the time scale. Physics and every
// delay run on game time, so a time scale of 0 freezes them all.
#pragma once

namespace engine {

class Clock {
 public:
  static constexpr double kFixedStep = 0.02;  // physics step length, seconds of game time

  double frame_time() const { return frame_time_; }  // real seconds per frame
  void set_frame_time(double seconds) { frame_time_ = seconds; }
  double time_scale() const { return time_scale_; }
  void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }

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
