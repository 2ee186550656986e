// The game's advertising operations on top of the engine's ad service: the
// interstitial request, the rewarded request and the reward hook. The game
// never waits for an ad and is never told whether one was shown.
#pragma once

#include "engine/services.h"

#include <functional>

namespace engine {
class ProgressStore;
}

namespace platform {

// The progress key under which the pending rewarded video's kind is kept.
inline constexpr const char* kRewardKey = "RewardKey";
// The kind the garage asks for: it pays cash.
inline constexpr int kCashRewardKind = 0;

// Shows an interstitial video if one is ready; otherwise nothing happens.
void ShowInterstitialAd(engine::Services& services);

// Writes "RewardKey" = kind, then shows a rewarded video if one is ready.
void ShowRewardedAd(engine::Services& services, int kind);

// Pays the cash reward into the store. It is handed the store rather than a
// component, so a reward that arrives after its screen is gone is still paid.
using CashReward = void (*)(engine::ProgressStore& store);

// Installs the reward hook for the rest of the run (replacing an earlier one):
// each earned reward reads "RewardKey" and, for kind 0, runs `pay`; every
// other kind pays nothing. The hook holds only the engine's own store, which
// lives as long as the ad service that calls it.
void install_reward_hook(engine::Services& services, CashReward pay);

}  // namespace platform
