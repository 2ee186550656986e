// The advertising service: every request is counted, and shown only when an
// ad is ready; the caller never waits for one.
#include "engine/ads.h"

namespace engine {

void AdService::show_interstitial() {
  ++interstitial_requests_;
  if (ready_) ++interstitials_shown_;
}

void AdService::show_rewarded() {
  ++rewarded_requests_;
  if (ready_) ++rewarded_shown_;
}

void AdService::grant_reward() {
  if (on_reward_) on_reward_();
}

}  // namespace engine
