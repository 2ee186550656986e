// Phase names and the running mean of the frame-time breakdown.
#include "engine/view/frame_profile.h"

namespace engine::view {

// Names the phases for display and smooths their times over a ring of recent frames. add()
// overwrites the oldest entry once the ring is full, and mean() averages only the entries filled
// so far.
const char* phase_name(FramePhase phase) {
  switch (phase) {
    case FramePhase::Events: return "events";
    case FramePhase::Engine: return "engine";
    case FramePhase::Walk: return "scene walk";
    case FramePhase::Batch: return "batching";
    case FramePhase::Draw: return "3D draw";
    case FramePhase::Post: return "post passes";
    case FramePhase::Ui: return "UI";
    case FramePhase::Swap: return "swap";
  }
  return "?";
}

double FrameTimes::total() const {
  double sum = 0.0;
  for (double v : ms) sum += v;
  return sum;
}

void FrameAverage::add(const FrameTimes& t) {
  ring_[static_cast<std::size_t>(next_)] = t;
  next_ = (next_ + 1) % kFrames;
  if (count_ < kFrames) ++count_;
}

FrameTimes FrameAverage::mean() const {
  FrameTimes m;
  // Order does not matter to a sum, so the ring is read from slot 0; with no frames the mean stays
  // zero.
  for (int i = 0; i < count_; ++i)
    for (std::size_t p = 0; p < kFramePhases; ++p) m.ms[p] += ring_[static_cast<std::size_t>(i)].ms[p];
  if (count_ > 0)
    for (double& v : m.ms) v /= count_;
  return m;
}

}  // namespace engine::view
