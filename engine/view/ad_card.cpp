// The ad card: its time, its presses and its picture.
#include "engine/view/ad_card.h"

#include "engine/gui.h"
#include "engine/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::view {

namespace {
// Runs one card at a time around a shared flag: show() raises it, and tick() or press() lowers it
// according to the kind. A rewarded card ends by time alone, an interstitial by its button alone.
// press() and draw() both take the button's place from close_button(), so what is seen and what
// can be pressed stay together at any screen size.
constexpr int kDepth = -5000;  // over everything, the faders too
}

void AdCard::show(AdKind kind) {
  if (showing_) return;
  showing_ = true;
  kind_ = kind;
  shown_for_ = 0.0;
}

void AdCard::tick(double seconds) {
  if (!showing_) return;
  // A negative step counts as zero, so the countdown cannot run backwards.
  shown_for_ += std::max(0.0, seconds);
  if (kind_ == AdKind::Rewarded && shown_for_ >= kRewardedSeconds) {
    // Closed first, so a reward that asks for another video can have one.
    showing_ = false;
    ads_.grant_reward();
  }
}

bool AdCard::press(glm::vec2 point, float screen_w, float screen_h) {
  if (!showing_) return false;
  // A press beside the button, or anywhere on a rewarded card, changes nothing but is still
  // reported as taken.
  if (kind_ == AdKind::Interstitial && close_button(screen_w, screen_h).contains(point)) showing_ = false;
  return true;
}

AdCard::Box AdCard::panel(float w, float h) {
  const float s = UiRect::scale_for(w, h);
  const float pw = 720 * s, ph = 405 * s;
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

AdCard::Box AdCard::close_button(float w, float h) {
  const float s = UiRect::scale_for(w, h);
  const Box p = panel(w, h);
  // At scale 1 on a 1280 by 720 screen the panel runs from x 280 to 1000, so the button covers 850
  // to 986.
  return {p.x + p.w - 150 * s, p.y + 14 * s, 136 * s, 48 * s};
}

void AdCard::draw(GuiPass& pass) const {
  if (!showing_) return;
  const float w = pass.screen_width(), h = pass.screen_height(), s = UiRect::scale_for(w, h);
  // The pass is shared, so its colour and depth are put back at the end.
  const Color keep = pass.color;
  const int keep_depth = pass.depth;
  pass.depth = kDepth;
  pass.color = {0.0f, 0.0f, 0.0f, 0.78f};
  pass.draw_texture({0, 0, w, h}, "");
  const Box p = panel(w, h);
  pass.color = {0.10f, 0.10f, 0.14f, 1.0f};
  pass.draw_texture({p.x, p.y, p.w, p.h}, "");
  // The "video": bands of colour drifting across, so it is plainly playing.
  const float t = static_cast<float>(shown_for_);
  const ScreenRect video{p.x + 20 * s, p.y + 76 * s, p.w - 40 * s, p.h - 150 * s};
  const int bands = 8;
  for (int i = 0; i < bands; ++i) {
    const float phase = t * 0.9f + static_cast<float>(i) * 0.7f;
    pass.color = {0.45f + 0.35f * std::sin(phase), 0.35f + 0.3f * std::sin(phase * 1.3f + 2.0f),
                  0.55f + 0.35f * std::sin(phase * 0.7f + 4.0f), 1.0f};
    const float bw = video.w / bands;
    // The extra half pixel overlaps the next band and hides seams from rounding.
    pass.draw_texture({video.x + bw * static_cast<float>(i), video.y, bw + 0.5f, video.h}, "");
  }
  pass.depth = kDepth - 1;
  pass.color = {1.0f, 1.0f, 1.0f, 1.0f};
  const bool rewarded = kind_ == AdKind::Rewarded;
  pass.label({p.x + 22 * s, p.y + 22 * s, 400 * s, 30 * s}, rewarded ? "Sponsored video" : "Advertisement");
  pass.label({video.x + 20 * s, video.y + video.h / 2 - 16 * s, video.w - 40 * s, 32 * s}, "Your game continues after this");
  if (rewarded) {
    // The small subtraction keeps rounding noise from turning 3.0000000001 into 4; the floor of 1
    // below keeps "0 s" off the card.
    const int seconds = static_cast<int>(std::ceil(left() - 1e-9));
    pass.label({p.x + 22 * s, p.y + p.h - 54 * s, p.w - 44 * s, 30 * s},
               "Reward in " + std::to_string(std::max(seconds, 1)) + " s");
  } else {
    const Box c = close_button(w, h);
    pass.depth = kDepth - 1;
    pass.color = {0.86f, 0.55f, 0.12f, 1.0f};
    pass.draw_texture({c.x, c.y, c.w, c.h}, "");
    pass.depth = kDepth - 2;
    pass.color = {1.0f, 1.0f, 1.0f, 1.0f};
    pass.label({c.x + 20 * s, c.y + 10 * s, c.w - 24 * s, 28 * s}, "CLOSE");
  }
  pass.color = keep;
  pass.depth = keep_depth;
}

}  // namespace engine::view
