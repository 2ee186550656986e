// The window's stand-in for the advertising network's videos: a card over
// the whole screen. A rewarded video runs 5 s with a countdown, then grants
// its reward (once) and closes; an interstitial waits for its close button.
// While a card is up it takes every press, so nothing under it is touched.
// It counts real time: a paused game does not hold up a video.
#pragma once

#include "engine/ads.h"

#include <glm/vec2.hpp>

#include <algorithm>

namespace engine {
class GuiPass;
}

namespace engine::view {

class AdCard {
 public:
  static constexpr double kRewardedSeconds = 5.0;

  explicit AdCard(AdService& ads) : ads_(ads) {}

  // Puts a card up, unless one is up already (a second request while a
  // video plays is not a second video).
  void show(AdKind kind);
  bool showing() const { return showing_; }
  AdKind kind() const { return kind_; }
  // Seconds of a rewarded video still to watch.
  double left() const { return showing_ ? std::max(0.0, kRewardedSeconds - shown_for_) : 0.0; }

  // Real time passing while the card is up.
  void tick(double seconds);
  // A press at a point of a screen of that size. True when the card took
  // it: every press while it is up; on the close button it closes an interstitial.
  bool press(glm::vec2 point, float screen_w, float screen_h);
  // Adds the card over everything else in the GUI pass's list.
  void draw(GuiPass& pass) const;

  // Where the close button is, on a screen of that size.
  struct Box {
    float x, y, w, h;
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  };
  static Box panel(float screen_w, float screen_h);
  static Box close_button(float screen_w, float screen_h);

 private:
  AdService& ads_;
  bool showing_ = false;
  AdKind kind_ = AdKind::Interstitial;
  double shown_for_ = 0.0;
};

}  // namespace engine::view
