// The game's writes that belong together land in one commit: a purchase
// takes the cash and gives the car at once, a mission completion pays and
// unlocks at once, and the scene it asks for is loaded only after the commit.
#include "tests/support/harness.h"

#include "engine/store.h"
#include "shell/garage.h"

#include <gtest/gtest.h>

namespace test {
namespace {

// A memory store that keeps every commit with the scene that was showing.
class RecordingStore : public engine::ProgressStore {
 public:
  struct Commit {
    engine::StoreEntries writes;
    std::string scene;
    bool load_pending = false;
  };
  engine::Engine* engine = nullptr;
  std::vector<Commit> commits;
  engine::StoreEntries values;

  std::string location() const override { return "recording"; }

 protected:
  std::optional<int> load(std::string_view key) override {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<int>(it->second);
  }
  engine::StoreEntries load_all() override { return values; }
  void save(const engine::StoreEntries& writes) override {
    Commit c{writes, "", false};
    if (engine && engine->scene()) c.scene = engine->scene()->name(), c.load_pending = engine->load_requested();
    commits.push_back(c);
    for (const auto& [k, v] : writes) values[k] = v;
  }
};

class GroupedWritesTest : public testing::Test {
 protected:
  GroupedWritesTest() {
    auto owned = std::make_unique<RecordingStore>();
    store = owned.get();
    h = std::make_unique<Harness>(std::move(owned));
    store->engine = &h->engine();
  }
  // The commits since the last call.
  std::vector<RecordingStore::Commit> take() {
    auto out = store->commits;
    store->commits.clear();
    return out;
  }

  RecordingStore* store;
  std::unique_ptr<Harness> h;
};

TEST_F(GroupedWritesTest, APurchaseAndARewardedVideoAreOneCommitEach) {
  h->set_store("TotalCash", 60000);
  h->load("Garage");
  h->frames(1);
  take();

  ASSERT_EQ(h->cmd("call /GarageUI:GarageUI.Car2Active"), "ok");
  h->press("/Canvas/Buy2");
  auto commits = take();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].writes, (engine::StoreEntries{{"Car2Bought", 2}, {"TotalCash", 60000 - GarageUI::kPrices[1]}}));

  h->press("/Canvas/Watchvideo");
  ASSERT_EQ(h->cmd("ads reward"), "ok");
  commits = take();
  ASSERT_EQ(commits.size(), 2u);
  EXPECT_EQ(commits[0].writes, (engine::StoreEntries{{"RewardKey", 0}}));
  EXPECT_EQ(commits[1].writes, (engine::StoreEntries{{"TotalCash", 60000 - GarageUI::kPrices[1] + 500}}));
}

struct Completion {
  const char* name;
  int mission;
  const char* call;     // the step that leads to the completing one
  double wait;          // until the completing step has run
  engine::StoreEntries writes;
  friend void PrintTo(const Completion& c, std::ostream* os) { *os << c.name; }
};

class CompletionTest : public GroupedWritesTest, public testing::WithParamInterface<Completion> {};

TEST_P(CompletionTest, PaysAndUnlocksInOneCommitBeforeTheResultScreenLoads) {
  const Completion& c = GetParam();
  h->set_store("TotalCash", 2147483000);  // near the limit: the sum saturates
  h->set_store("Levelnumber", c.mission - 1);
  h->load("Scene1");
  h->frames(2);
  take();
  ASSERT_EQ(h->cmd(std::string("call ") + c.call), "ok");
  h->run(c.wait);
  ASSERT_EQ(h->scene().name(), "GameComplete");
  const auto commits = take();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].writes, c.writes);
  EXPECT_EQ(commits[0].scene, "Scene1") << "committed before the load";
  EXPECT_TRUE(commits[0].load_pending);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, CompletionTest,
    testing::Values(
        Completion{"Mission1", 1, "/Missions/Mission1/MeetingPoint:Level1.Simple", 2.1,
                   {{"MoneyPref", 1000}, {"TotalCash", 2147483647}, {"lev2", 2}}},
        Completion{"Mission2", 2, "/Missions/Mission2/Park/DropPoint:ParcelDroplvl2.final", 2.1,
                   {{"TotalCash", 2147483647}, {"lev3", 3}}}),
    [](const testing::TestParamInfo<Completion>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
