// Dynamic resolution's choice of share, fed with the frame times of made-up
// machines: how long a frame takes at each share of the window.
#include "engine/view/resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace test {
namespace {

using engine::view::ResolutionGovernor;

constexpr double kTarget = 1000.0 / 60.0;

// Frames at the share the governor picks; the shares of the last `tail` frames.
struct Shares {
  float last = 1.0f, lowest = 1.0f, highest = 0.0f;
};
Shares play(ResolutionGovernor& g, const std::function<double(float)>& frame_ms, int frames, int tail = 60) {
  Shares r;
  float share = g.scale();
  for (int i = 0; i < frames; ++i) {
    share = g.next(frame_ms(share));
    if (i >= frames - tail) {
      r.lowest = std::min(r.lowest, share);
      r.highest = std::max(r.highest, share);
    }
  }
  r.last = share;
  return r;
}

// A frame's cost: a fixed part, the 3D's pixels, and below full size the
// pass that stretches the picture.
std::function<double(float)> machine(double fixed, double pixels, double stretch) {
  return [=](float share) { return fixed + pixels * share * share + (share < 0.999f ? stretch : 0.0); };
}

TEST(ResolutionGovernorTest, SettlesOnTheLargestShareThatKeepsThePace) {
  struct Case {
    const char* machine;
    double fixed, pixels, stretch;
    float expect;
  } cases[] = {
      {"fast enough at full size", 4.0, 10.0, 2.0, 1.0f},
      {"needs a little less", 5.0, 16.0, 1.0, 0.8f},     // 1.0: 21, 0.9: 19.0, 0.8: 16.2
      {"needs the floor", 4.0, 28.0, 1.0, 0.6f},         // 0.7: 18.7, 0.6: 15.1
      {"too slow even at the floor", 10.0, 30.0, 1.0, 0.6f},
  };
  for (const Case& c : cases) {
    ResolutionGovernor g(kTarget);
    const Shares r = play(g, machine(c.fixed, c.pixels, c.stretch), 1200);
    EXPECT_FLOAT_EQ(r.last, c.expect) << c.machine;
    EXPECT_FLOAT_EQ(r.lowest, r.highest) << c.machine << ": it stays put";
  }
}

TEST(ResolutionGovernorTest, GoesBackToFullSizeWhenSmallerIsNoFaster) {
  // The stretching pass costs as much as the pixels it saves.
  ResolutionGovernor g(kTarget);
  const Shares r = play(g, machine(12.0, 8.0, 9.0), 6000, 5800);
  EXPECT_FLOAT_EQ(r.last, 1.0f);
  EXPECT_FLOAT_EQ(r.lowest, 1.0f) << "and stays there: while nothing changes, it does not try the others again";
  // The scene grows heavier: a smaller share is worth trying once more, and now it pays.
  const Shares heavier = play(g, machine(6.0, 30.0, 1.0), 600);
  EXPECT_FLOAT_EQ(heavier.last, 0.6f);
}

TEST(ResolutionGovernorTest, ComesBackUpWhenTheLoadGoesAndNeverBelowTheFloor) {
  ResolutionGovernor g(kTarget);
  const Shares busy = play(g, machine(10.0, 40.0, 1.0), 600);
  EXPECT_FLOAT_EQ(busy.last, ResolutionGovernor::kFloor);
  EXPECT_GE(busy.lowest, ResolutionGovernor::kFloor);
  // Something else let go of the machine: full size keeps the pace again,
  // which the governor finds out within the time it forgets what it knew.
  const Shares calm = play(g, machine(3.0, 8.0, 1.0), ResolutionGovernor::kForget + 600);
  EXPECT_FLOAT_EQ(calm.last, 1.0f);
}

TEST(ResolutionGovernorTest, ASingleSlowFrameChangesNothing) {
  ResolutionGovernor g(kTarget);
  int frame = 0;
  const Shares r = play(g, [&](float) { return ++frame % 200 == 0 ? 80.0 : 8.0; }, 1200);
  EXPECT_FLOAT_EQ(r.lowest, 1.0f);
}

}  // namespace
}  // namespace test
