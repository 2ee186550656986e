// Shared pieces of the shell tests: a harness on the real content scenes and
// timing helpers that measure how long the game takes to change scene.
#pragma once

#include "shell/fader.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

class ShellTest : public ::testing::Test {
 protected:
  // Runs frames until `scene` is active; the game time that took, or -1.
  double seconds_until_scene(const std::string& scene, double max_seconds) {
    const double step = h.engine().clock().frame_time();
    double waited = 0.0;
    while (waited <= max_seconds + 1e-9) {
      if (h.scene().name() == scene) return waited;
      h.frames(1);
      waited += step;
    }
    return h.scene().name() == scene ? waited : -1.0;
  }

  fadeing& fader(const std::string& path = "/Fade") { return h.component<fadeing>(path); }
  int interstitials() { return h.engine().ads().interstitial_requests(); }
  bool interactable(const std::string& path) { return h.component<engine::Button>(path).interactable; }

  Harness h;
};

// One frame at 60 frames a second: the tolerance of every measured delay.
inline constexpr double kFrame = 1.0 / 60.0;

}  // namespace test
