// The advertising service: every request is counted, and shown only when an
// ad is ready; the caller never waits for one.
#include "engine/ads.h"

#include "engine/journal.h"

namespace engine {

void AdService::show_interstitial() {
  ++interstitial_requests_;
  if (!ready_) return;
  ++interstitials_shown_;
  if (presenter_) presenter_(AdKind::Interstitial);
}

void AdService::show_rewarded() {
  ++rewarded_requests_;
  if (!ready_) return;
  ++rewarded_shown_;
  if (presenter_) presenter_(AdKind::Rewarded);
}

void AdService::grant_reward() {
  if (journal_) journal_->note("ads reward");
  if (on_reward_) on_reward_();
}

}  // namespace engine
