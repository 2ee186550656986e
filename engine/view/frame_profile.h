// Where a frame of the window goes: wall time per phase, from the events to
// the swap, as the frame-time breakdown (F3 in the window, view_bench) shows
// it. With a software renderer most of the drawing happens when the driver
// is made to finish, so an exact breakdown waits for the driver at the end
// of each phase; that costs a little, and is only done while it is shown.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <vector>

namespace engine::view {

enum class FramePhase {
  Events,  // the window's events to engine input
  Engine,  // the engine's frame: steps, physics, updates, the GUI pass; the sound
  Walk,    // the scene walk: what is drawn, where, and what can be seen
  Batch,   // batching: instance lists sorted and uploaded
  Draw,    // the 3D draw calls, until the picture is done
  Post,    // the image effects and the scaled picture brought to the window's size
  Ui,      // the UI and the GUI pass
  Swap,    // screenshots, the swap
};
constexpr std::size_t kFramePhases = 8;

const char* phase_name(FramePhase phase);

struct FrameTimes {
  std::array<double, kFramePhases> ms{};
  double& operator[](FramePhase p) { return ms[static_cast<std::size_t>(p)]; }
  double operator[](FramePhase p) const { return ms[static_cast<std::size_t>(p)]; }
  double total() const;
};

// Laps of one frame: each `lap` gives the time since the previous one to a phase.
class PhaseClock {
 public:
  using Clock = std::chrono::steady_clock;
  void start(FrameTimes& into) {
    times_ = &into;
    last_ = Clock::now();
  }
  void lap(FramePhase phase) {
    const Clock::time_point now = Clock::now();
    if (times_) (*times_)[phase] += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
  }

 private:
  FrameTimes* times_ = nullptr;
  Clock::time_point last_;
};

// What the UI of the last frame cost, counted while phases are timed
// exactly: the pixels its triangles cover, summed over every draw call (a
// pixel drawn twice counts twice), those of them blended and those read
// from a texture; its triangles; and the milliseconds spent making its draw
// lists, before any is drawn.
struct UiCost {
  double pixels = 0.0, blended = 0.0, textured = 0.0;
  long triangles = 0;
  double build_ms = 0.0;
};

// The mean of the last frames, for a steady read-out.
class FrameAverage {
 public:
  static constexpr int kFrames = 30;
  void add(const FrameTimes& t);
  FrameTimes mean() const;
  int count() const { return count_; }
  void clear() { count_ = next_ = 0; }

 private:
  std::array<FrameTimes, kFrames> ring_{};
  int count_ = 0, next_ = 0;
};

// Where a frame's fill goes: the fragments its triangles make, in screens
// (one screen: a fragment for every pixel of the picture). `rasterized`
// counts every fragment drawn, `passed` those that pass the depth test in
// the frame's own order. The ground's flat layers (level triangles below
// half a metre) are counted each on their own: what of it is drawn, and
// what of it is seen in the finished picture.
struct FragmentCount {
  double rasterized = 0.0, passed = 0.0;
  struct Layer {
    float y = 0.0f;            // its height
    std::size_t triangles = 0;
    double rasterized = 0.0, seen = 0.0;
  };
  std::vector<Layer> layers;  // lowest first
  Layer rest;                 // everything that is not a ground layer
};

}  // namespace engine::view
