// The advertising operations and the outside links over the engine's services.
#include "platform/advertising.h"
#include "platform/outside_links.h"
#include "engine/store.h"
#include "tests/support/harness.h"

#include <gmock/gmock.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace test {
namespace {

// These tests run the advertising and outside-link functions against the engine's services and
// check the counters, stored values, opened links and log left behind. A rewarded request stores
// its kind under RewardKey, and the installed hook reads that key back when grant_reward()
// delivers the reward, so the store is what joins the two steps. A hook therefore has to be
// installed before the grant for TotalCash to change.
class PlatformTest : public ::testing::Test {
 protected:
  engine::Services& services() { return h.engine().services(); }
  engine::AdService& ads() { return h.engine().ads(); }
  // Static, so that its address fits a plain function pointer and needs no fixture object. It adds
  // to the stored total, so a second payment would show as 1000 rather than 500.
  static void pay(engine::ProgressStore& store) { store.write_int("TotalCash", store.read_int("TotalCash") + 500); }
  Harness h;
};

TEST_F(PlatformTest, InterstitialRequestsAreShownOnlyWhenReady) {
  platform::ShowInterstitialAd(services());
  // The first request was shown. This one is counted but not shown, which gives 2 requests against
  // 1 shown.
  ads().set_ready(false);
  platform::ShowInterstitialAd(services());
  EXPECT_EQ(ads().interstitial_requests(), 2);
  EXPECT_EQ(ads().interstitials_shown(), 1);
}

TEST_F(PlatformTest, ARewardedRequestWritesItsKindFirstEvenWithNoVideoReady) {
  ads().set_ready(false);
  platform::ShowRewardedAd(services(), 7);
  EXPECT_EQ(h.store("RewardKey"), 7);
  EXPECT_EQ(ads().rewarded_requests(), 1);
  EXPECT_EQ(ads().rewarded_shown(), 0);
}

struct RewardCase {
  int kind;
  int paid;
};

class PlatformRewardHookTest : public PlatformTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(PlatformRewardHookTest, OnlyKindZeroPays) {
  platform::install_reward_hook(services(), &PlatformTest::pay);
  platform::ShowRewardedAd(services(), GetParam().kind);
  ads().grant_reward();
  EXPECT_EQ(h.store("TotalCash"), GetParam().paid);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlatformRewardHookTest,
                         ::testing::Values(RewardCase{0, 500}, RewardCase{1, 0}, RewardCase{-1, 0}),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so it is spelled out: -1
                           // becomes KindMinus1.
                           return "Kind" + std::string(info.param.kind < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(info.param.kind));
                         });

TEST_F(PlatformTest, TheHookReadsTheKindWhenTheRewardArrivesAndOutlivesSceneLoads) {
  platform::install_reward_hook(services(), &PlatformTest::pay);
  h.load("MainMenu");
  platform::ShowRewardedAd(services(), 0);
  h.set_store("RewardKey", 2);  // another request came in before the reward
  ads().grant_reward();
  EXPECT_EQ(h.store("TotalCash"), 0);
  h.set_store("RewardKey", 0);
  h.load("Garage");
  h.load("GameOver");
  // No new request is made here: the hook installed before the three scene loads pays from the
  // stored kind alone. The total is 500 because the earlier grant, with kind 2, paid nothing.
  ads().grant_reward();
  EXPECT_EQ(h.store("TotalCash"), 500);
}

TEST_F(PlatformTest, WithoutAHookARewardPaysNothing) {
  platform::ShowRewardedAd(services(), 0);
  ads().grant_reward();
  EXPECT_EQ(h.store("TotalCash"), 0);
}

TEST_F(PlatformTest, TheOutsideLinksOpenTheSettingsAddresses) {
  auto& s = h.engine().settings();
  s.social_page_url = "https://social.example.org/studio";
  s.privacy_policy_url = "http://example.org/privacy";
  // The upper-case scheme checks that letter case does not matter and that the address is passed
  // on unchanged.
  s.store_page_url = "HTTPS://store.example.org/app?id=7";
  EXPECT_TRUE(platform::open_social_page(services()));
  EXPECT_TRUE(platform::open_privacy_policy(services()));
  EXPECT_TRUE(platform::open_store_page(services()));
  EXPECT_THAT(h.engine().links().opened(),
              testing::ElementsAre(s.social_page_url, s.privacy_policy_url, s.store_page_url));
}


class PlatformRefusedLinkTest : public PlatformTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlatformRefusedLinkTest, AnythingButHttpOrHttpsIsRefusedWithALogLine) {
  h.engine().settings().social_page_url = GetParam();
  EXPECT_FALSE(platform::open_social_page(services()));
  EXPECT_TRUE(h.engine().links().opened().empty());
  EXPECT_TRUE(h.log_contains("link refused"));
}

INSTANTIATE_TEST_SUITE_P(Addresses, PlatformRefusedLinkTest,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)", "", "https://",
                                           "https://example.org/a b", "intent://scan/#Intent;end"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace test
