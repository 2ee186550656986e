// The advertising operations: requests go straight to the engine's ad
// service, which counts them and shows an ad only when one is ready.
#include "platform/advertising.h"

#include "engine/ads.h"
#include "engine/store.h"

namespace platform {

void ShowInterstitialAd(engine::Services& services) { services.ads.show_interstitial(); }

void ShowRewardedAd(engine::Services& services, int kind) {
  // Written first: the hook reads it when the reward arrives, possibly much later.
  services.store.write_int(kRewardKey, kind);
  services.ads.show_rewarded();
}

void install_reward_hook(engine::Services& services, CashReward pay) {
  engine::ProgressStore* store = &services.store;
  services.ads.set_reward_callback([store, pay] {
    if (store->read_int(kRewardKey) == kCashRewardKind) pay(*store);
  });
}

}  // namespace platform
