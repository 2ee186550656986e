// The garage on its real scene: purchases at their edges, ownership shown on
// reopening, the owned car's display, the rewarded video, and the choice of
// car that the mission scene's placer reads.
#include "tests/shell/shell_fixture.h"

#include "shell/garage.h"

#include <cstdlib>

namespace test {
namespace {

// The garage tests share this fixture, which turns a car's number into the paths of its objects
// and sends handler calls to GarageUI. State passes between visits through the store alone, so
// cash, ownership and choice are set there before open and read back there afterwards. Handlers
// can be called directly even when their button is hidden, which lets a test try what a player
// could not press.
class ShellGarageTest : public ShellTest {
 protected:
  void open() {
    h.load("Garage");
    h.frames(1);
  }
  // Going through another scene rebuilds the garage, so what it then shows must come from the
  // store and not from objects of the earlier visit.
  void reopen() {
    h.load("MainMenu");
    open();
  }
  void call(const std::string& handler) { ASSERT_EQ(h.cmd("call /GarageUI:GarageUI." + handler), "ok"); }
  // The third group's name starts with a small letter in the scene, and paths must match it.
  std::string car(int k) { return k == 3 ? "/Canvas/car3" : "/Canvas/Car" + std::to_string(k); }
  std::string select(int k) { return car(k) + "/SelectCar" + std::to_string(k); }
  std::string buy(int k) { return "/Canvas/Buy" + std::to_string(k); }
  std::string price(int k) { return "/Canvas/Price" + std::to_string(k); }
};

TEST_F(ShellGarageTest, AFreshGarageOpensOnTheFirstCarWithAllThreeForSale) {
  open();
  EXPECT_EQ(h.text("/Canvas/MoneyText"), "0");
  EXPECT_TRUE(h.active(car(1)));
  EXPECT_FALSE(h.active(car(2)));
  EXPECT_FALSE(h.active(car(3)));
  EXPECT_TRUE(h.active(buy(1)));
  EXPECT_FALSE(h.active(select(1)));
  for (int k = 1; k <= 3; ++k) {
    call("Car" + std::to_string(k) + "Active");
    EXPECT_TRUE(h.active(car(k)));
    EXPECT_TRUE(h.active(buy(k)));
    EXPECT_TRUE(h.active(price(k)));
    // Cars count from 1 and prices from 0: car 3 reads kPrices[2].
    EXPECT_EQ(h.text(price(k)), std::to_string(GarageUI::kPrices[k - 1]));
    // Showing one car must also hide the group, buy button and price of the other two, or their
    // controls would lie over each other.
    for (int other = 1; other <= 3; ++other) {
      if (other == k) continue;
      EXPECT_FALSE(h.active(car(other)));
      EXPECT_FALSE(h.active(buy(other)));
      EXPECT_FALSE(h.active(price(other)));
    }
  }
}

// One purchase attempt: cash is the balance before it, cash_after the balance expected afterwards.
// Where bought is false the two must be equal.
struct Purchase {
  int car;
  int cash;
  int cash_after;
  bool bought;
};

class ShellPurchaseTest : public ShellGarageTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(ShellPurchaseTest, TheExactPriceBuysAndOneShortDoesNothing) {
  const Purchase p = GetParam();
  const std::string k = std::to_string(p.car);
  h.set_store("TotalCash", p.cash);
  open();
  call("Car" + k + "Active");
  h.press(buy(p.car));
  h.frames(1);
  EXPECT_EQ(h.store("TotalCash"), p.cash_after);
  EXPECT_EQ(h.text("/Canvas/MoneyText"), std::to_string(p.cash_after));
  // The key holds the car's own number, not a plain 1: buying car 2 stores 2, and a refused
  // purchase leaves 0.
  EXPECT_EQ(h.store("Car" + k + "Bought"), p.bought ? p.car : 0);
  EXPECT_EQ(h.active(select(p.car)), p.bought);
  EXPECT_EQ(h.active(buy(p.car)), !p.bought);
  EXPECT_EQ(h.text(price(p.car)), std::to_string(GarageUI::kPrices[p.car - 1])) << "the label keeps its price";

  // The label changes to "Owned" only when the garage is built again, so the same car is checked a
  // second time after a new visit.
  reopen();
  call("Car" + k + "Active");
  EXPECT_EQ(h.text(price(p.car)), p.bought ? "Owned" : std::to_string(GarageUI::kPrices[p.car - 1]));
  EXPECT_EQ(h.active(select(p.car)), p.bought);
  EXPECT_EQ(h.active(buy(p.car)), !p.bought);
}

// Each price is tried exactly and one short. The other two rows leave change, 100000 - 40000 =
// 60000, and start from a debt, which must stay at -5000.
INSTANTIATE_TEST_SUITE_P(Edges, ShellPurchaseTest,
                         ::testing::Values(Purchase{1, 20000, 0, true}, Purchase{1, 19999, 19999, false},
                                           Purchase{2, 40000, 0, true}, Purchase{2, 39999, 39999, false},
                                           Purchase{3, 60000, 0, true}, Purchase{3, 59999, 59999, false},
                                           Purchase{2, 100000, 60000, true}, Purchase{1, -5000, -5000, false}),
                         [](const auto& info) {
                           // GoogleTest allows no minus sign in a test's name, so a debt is
                           // spelled out: car 1 with -5000 becomes Car1WithMinus5000.
                           const Purchase& p = info.param;
                           return "Car" + std::to_string(p.car) + "With" + (p.cash < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(p.cash));
                         });

TEST_F(ShellGarageTest, OwnershipNeedsTheExactValueOfItsKey) {
  h.set_store("Car1Bought", 1);
  h.set_store("Car2Bought", 1);  // not 2: car 2 stays for sale
  h.set_store("Car3Bought", 3);
  open();
  EXPECT_EQ(h.text(price(1)), "Owned");
  EXPECT_EQ(h.text(price(2)), "40000");
  EXPECT_EQ(h.text(price(3)), "Owned");
  EXPECT_FALSE(h.active(buy(1)));
  EXPECT_TRUE(h.active(select(1)));
}

// The display handlers used to show an owned car's buy button again, and a
// second purchase took the price for nothing.
TEST_F(ShellGarageTest, AnOwnedCarShownAgainOffersItsSelectButtonAndCannotBeBoughtTwice) {
  h.set_store("TotalCash", 50000);
  open();
  h.press(buy(1));
  // 50000 - 20000 leaves 30000, enough to pay for car 1 again. The refusal below can therefore
  // only come from ownership, not from a lack of cash.
  ASSERT_EQ(h.store("TotalCash"), 30000);
  // Leaving car 1 and returning runs its display handler again, which must choose between the buy
  // and select buttons by ownership.
  call("Car2Active");
  call("Car1Active");
  EXPECT_FALSE(h.active(buy(1)));
  EXPECT_TRUE(h.active(select(1)));
  EXPECT_EQ(h.text(price(1)), "Owned");
  // The buy button is hidden by now, so the handler is called directly to show that it refuses by
  // itself.
  call("BuyCar1");
  EXPECT_EQ(h.store("TotalCash"), 30000);
  EXPECT_EQ(h.store("Car1Bought"), 1);
}

TEST_F(ShellGarageTest, ChoosingACarStoresItsIndexAsksForTwoAdsAndLoadsTheLevelSelection) {
  h.set_store("Car3Bought", 3);
  open();
  call("Car3Active");
  h.press(select(3));
  // The stored choice counts from 0, so car 3 is 2; the mission scene's placer reads the same
  // index.
  EXPECT_EQ(h.store("CarValue"), 2);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_NEAR(seconds_until_scene("LevelSelection", 3.0), 2.0, kFrame);
  EXPECT_EQ(interstitials(), 2) << "one on the select button, one in Going";
}

TEST_F(ShellGarageTest, BackAsksForAnAdAndLoadsTheMainMenu) {
  open();
  h.press("/Canvas/Back");
  EXPECT_EQ(interstitials(), 1);
  EXPECT_NEAR(seconds_until_scene("MainMenu", 3.0), 2.0, kFrame);
}

// ---- the rewarded video ----

TEST_F(ShellGarageTest, AWatchedVideoPaysFiveHundredAndTwoPayAThousand) {
  h.set_store("TotalCash", 100);
  open();
  h.press("/Canvas/Watchvideo");
  EXPECT_EQ(h.store("RewardKey"), 0);
  EXPECT_EQ(h.engine().ads().rewarded_requests(), 1);
  EXPECT_EQ(h.store("TotalCash"), 100) << "nothing before the reward";
  h.cmd("ads reward");
  // 100 + 500 = 600, and the second video brings 1100. The store is right at once, while the money
  // label is given a frame to follow.
  EXPECT_EQ(h.store("TotalCash"), 600);
  h.press("/Canvas/Watchvideo");
  h.cmd("ads reward");
  EXPECT_EQ(h.store("TotalCash"), 1100);
  h.frames(1);
  EXPECT_EQ(h.text("/Canvas/MoneyText"), "1100");
}

TEST_F(ShellGarageTest, ARewardAfterTheGarageIsGoneIsStillPaidAndOnlyOnceAcrossVisits) {
  open();
  h.press("/Canvas/Watchvideo");
  h.press("/Canvas/Back");
  // A result of 0 or more means that the scene was reached in time. The reward must come after
  // that, when the garage's objects are gone.
  ASSERT_GE(seconds_until_scene("MainMenu", 3.0), 0.0);
  h.cmd("ads reward");
  EXPECT_EQ(h.store("TotalCash"), 500);
  open();  // a second visit registers its own garage; a reward still pays once
  h.cmd("ads reward");
  // 500 + 500: were the garages of both visits to answer this reward, the total would be 1500.
  EXPECT_EQ(h.store("TotalCash"), 1000);
  EXPECT_FALSE(h.log_contains("MissingReference"));
}

TEST_F(ShellGarageTest, OtherRewardKindsAndRewardsBeforeAnyGaragePayNothing) {
  h.cmd("ads reward");  // no garage opened yet in this run
  EXPECT_EQ(h.store("TotalCash"), 0);
  open();
  // Set once a garage is open, so only the kind of reward can be the reason that nothing is paid.
  h.set_store("RewardKey", 1);
  h.cmd("ads reward");
  EXPECT_EQ(h.store("TotalCash"), 0);
}

TEST_F(ShellGarageTest, NoVideoReadyPaysNothingAndTheGarageGoesOn) {
  h.cmd("ads ready off");
  open();
  h.press("/Canvas/Watchvideo");
  EXPECT_EQ(h.engine().ads().rewarded_shown(), 0);
  EXPECT_EQ(h.store("TotalCash"), 0);
  h.press("/Canvas/Back");
  EXPECT_GE(seconds_until_scene("MainMenu", 3.0), 0.0);
}

// ---- the mission scene's car placer ----

class ShellCarPlacerTest : public ShellGarageTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShellCarPlacerTest, TheMissionSceneShowsTheChosenCarOnly) {
  const int chosen = GetParam();
  // For -1 the key is left unwritten rather than stored as -1, so the case covers a player who has
  // never been in the garage.
  if (chosen >= 0) h.set_store("CarValue", chosen);  // -1: never chosen
  h.load("Scene1");
  h.frames(1);
  // A missing choice must look like index 0, which puts the first car in the scene.
  const int shown = chosen < 0 ? 0 : chosen;
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(h.active("/PlayerCar/Car" + std::to_string(n + 1)), n == shown) << "car index " << n;
}

// The names are built by hand because "-1" is not allowed in a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Choices, ShellCarPlacerTest, ::testing::Values(-1, 0, 1, 2), [](const auto& info) {
  return info.param < 0 ? std::string("NeverChosen") : "Index" + std::to_string(info.param);
});

TEST_F(ShellGarageTest, ACarValueOutsideTheListShowsNoCar) {
  // The three cars have indices 0 to 2, so 3 is the first value past the end. It is neither
  // clamped nor replaced by the first car.
  h.set_store("CarValue", 3);
  h.load("Scene1");
  h.frames(1);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(h.active("/PlayerCar/Car" + std::to_string(n)));
}

}  // namespace
}  // namespace test
