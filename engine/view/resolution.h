// Dynamic resolution: the share of the window's size the 3D picture is drawn
// at, chosen from the frame times so that frames keep to the display's
// pace, in steps of a tenth and never below 0.6 (the UI is always drawn at
// the window's full size). Below full size the picture has to be stretched
// by one more pass, so a smaller picture is not always a faster frame: the
// governor remembers how fast each share was and settles on the largest that
// keeps the pace, or else on the fastest it found.
#pragma once

#include <array>
#include <cstdint>

namespace engine::view {

class ResolutionGovernor {
 public:
  static constexpr float kFloor = 0.6f;
  static constexpr int kLevels = 5;     // 1.0, 0.9, 0.8, 0.7, 0.6
  static constexpr int kWindow = 12;    // frames measured at a share before it is judged
  static constexpr int kSettle = 2;     // frames after a change that are not counted
  static constexpr int kHold = 300;     // frames a choice made for lack of a better one is kept
  static constexpr int kForget = 600;   // frames after which a share's time is measured again

  // `target_ms`: the time a frame may take (the display's refresh period).
  explicit ResolutionGovernor(double target_ms = 1000.0 / 60.0) : target_(target_ms) {}

  // The time the last frame took, from its start to the next one's (so with
  // all the drawing the driver does after the swap, and the display's wait);
  // returns the share to draw the next one at.
  float next(double frame_ms);
  float scale() const { return scale_of(level_); }
  void reset();

  static float scale_of(int level) { return 1.0f - 0.1f * static_cast<float>(level); }

 private:
  void go(int level);
  int fastest_known() const;

  double target_;
  int level_ = 0;
  std::array<double, kLevels> known_ms_{};  // each share's last judged mean; 0: not known
  std::array<std::uint64_t, kLevels> known_at_{};
  std::uint64_t frame_ = 0, hold_until_ = 0;
  bool settled_ = false;     // on the best share there was, for want of one that keeps the pace
  double settled_ms_ = 0.0;  // the frame time then
  int counted_ = 0, settling_ = 0;
  double sum_ = 0.0;
};

}  // namespace engine::view
