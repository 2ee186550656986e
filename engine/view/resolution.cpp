// The dynamic resolution's choice of share.
#include "engine/view/resolution.h"

namespace engine::view {

namespace {
constexpr double kSlow = 1.05;    // a mean this far over the target misses the pace
constexpr double kNoBetter = 0.97;  // a smaller share must be at least this much faster to be worth it
constexpr double kSame = 1.1;       // a frame this much slower than when the share was settled on means things changed
}  // namespace

void ResolutionGovernor::reset() {
  level_ = 0;
  known_ms_.fill(0.0);
  known_at_.fill(0);
  hold_until_ = 0;
  settled_ = false;
  settled_ms_ = 0.0;
  counted_ = settling_ = 0;
  sum_ = 0.0;
}

void ResolutionGovernor::go(int level) {
  if (level != level_) {
    settling_ = kSettle;
    settled_ = false;
  }
  level_ = level;
  counted_ = 0;
  sum_ = 0.0;
}

int ResolutionGovernor::fastest_known() const {
  auto fresh = [&](int l) { return known_ms_[l] > 0.0 && frame_ - known_at_[l] <= kForget; };
  double least = 0.0;
  for (int l = 0; l < kLevels; ++l)
    if (fresh(l) && (least == 0.0 || known_ms_[l] < least)) least = known_ms_[l];
  // The largest share that is about as fast as the fastest.
  for (int l = 0; l < kLevels; ++l)
    if (fresh(l) && known_ms_[l] * kNoBetter <= least) return l;
  return level_;
}

float ResolutionGovernor::next(double frame_ms) {
  ++frame_;
  if (settling_ > 0) {
    --settling_;
    return scale();
  }
  sum_ += frame_ms;
  if (++counted_ < kWindow) return scale();
  const double mean = sum_ / counted_;
  known_ms_[level_] = mean;
  known_at_[level_] = frame_;
  counted_ = 0;
  sum_ = 0.0;

  if (mean > target_ * kSlow) {
    const int lower = level_ + 1;
    auto fresh = [&](int l) { return known_ms_[l] > 0.0 && frame_ - known_at_[l] <= kForget; };
    if (settled_ && mean > settled_ms_ * kSame) {
      // Settled on the best there was, but things have changed since: what
      // was found out about the other shares no longer holds.
      for (int l = 0; l < kLevels; ++l)
        if (l != level_) known_ms_[l] = 0.0;
      settled_ = false;
    }
    if (settled_ && lower < kLevels && !fresh(lower)) {
      // Settled, and nothing has changed since: what was found out then
      // still holds, so it is not found out again.
      for (int l = 0; l < kLevels; ++l)
        if (known_ms_[l] > 0.0) known_at_[l] = frame_;
    } else if (lower < kLevels && !(fresh(lower) && known_ms_[lower] >= mean * kNoBetter)) {
      go(lower);
    } else {
      // Smaller is no faster (or there is no smaller): the best there is, for a while.
      go(fastest_known());
      hold_until_ = frame_ + kHold;
      settled_ = true;
      settled_ms_ = known_ms_[level_] > 0.0 ? known_ms_[level_] : mean;
    }
  } else if (level_ > 0 && frame_ >= hold_until_) {
    // Keeping the pace: a larger share is tried again when it kept it too
    // when last measured, or when that was long ago (with the display's sync
    // a frame never shows how much room it has, so this is the only way up).
    const int upper = level_ - 1;
    const bool upper_stale = known_ms_[upper] <= 0.0 || frame_ - known_at_[upper] > kForget;
    if (mean <= target_ && (upper_stale || known_ms_[upper] <= target_)) go(upper);
  }
  return scale();
}

}  // namespace engine::view
