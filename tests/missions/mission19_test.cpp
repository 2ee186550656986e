// Mission 19 on the real mission scene: the call that waits for its answer,
// the drive to the Central Parking lot, the objective shot, the flight with
// the remote-controlled helicopter, the bombs placed in the orders the game
// allows (the helicopter is put onto the crates and pads, as a pilot would
// land it there), the chain of five explosions and the pay; and the timer
// that fails the mission when it runs out.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {
namespace {

const std::string kM = "/Missions/Mission19";
const std::string kGoal = kM + "/Parking/ArrivalPoint";
const std::string kFlight = kM + "/Parking/BombingScene/Flight";
const std::string kHeli = kFlight + "/RCHeli";
const std::string kControls = kM + "/Parking/HelicopterControls";
const std::string kAction = kM + "/Detonation/ActionTime";

class Mission19Test : public testing::Test {
 protected:
  void open_mission() {
    h.set_store("Levelnumber", 18);
    h.load("Scene1");
    h.frames(1);
    ASSERT_TRUE(h.active(kM));
  }
  std::string subtitle() { return h.text("/HUD/Subtitle"); }
  void run_to(double t0, double t) {
    const double now = h.engine().scene_time();
    if (t0 + t > now) h.run(t0 + t - now);
  }
  // Answers the call, puts the hero onto the parking lot's arrival point and
  // runs to the flight; returns the scene time of the arrival.
  double fly() {
    h.press(kM + "/Call/Canvas/CallButton");
    h.run(11.2);
    h.object("/3rdPersonController").set_position(h.object(kGoal).position() + glm::vec3(0, 0.2f, 0));
    EXPECT_TRUE(h.run_until([&] { return h.value("get " + kGoal + ":BoxCollider.isTrigger").get<bool>(); }, 3.0));
    const double t0 = h.engine().scene_time();
    run_to(t0, 14.1);
    EXPECT_TRUE(h.active(kHeli));
    return t0;
  }
  // Sets the helicopter down on a crate or pad (just above it: it drops onto
  // it), runs until the contact did `reacted`, and lifts it away again.
  void land_on(const std::string& point, const std::function<bool()>& reacted) {
    engine::Object& heli = h.object(kHeli);
    heli.set_position(h.object(point).position() + glm::vec3(0, 0.95f, 0));
    EXPECT_TRUE(h.run_until(reacted, 2.0)) << "nothing happened on " << point;
    heli.set_position(h.object(point).position() + glm::vec3(0, 3, 0));
    h.frames(2);
  }
  void pick(int n) {
    const std::string bomb = kFlight + "/Pick" + std::to_string(n) + "/PickBomb" + std::to_string(n);
    land_on(kFlight + "/Pick" + std::to_string(n), [&] { return !h.active(bomb); });
  }
  void drop(int n) {
    const std::string bomb = kFlight + "/Drop" + std::to_string(n) + "/DropBomb" + std::to_string(n);
    if (h.active(bomb)) {  // placed before: the contact shows in the debug log alone
      bomb_lines();
      land_on(kFlight + "/Drop" + std::to_string(n), [&] { return !bomb_lines().empty(); });
      return;
    }
    land_on(kFlight + "/Drop" + std::to_string(n), [&] { return h.active(bomb); });
  }
  // The bombing's lines of the debug log since the last look ("1", "2", "3").
  std::vector<std::string> bomb_lines() {
    for (const std::string& line : h.engine().log().take_new())
      if (line == "1" || line == "2" || line == "3") lines_.push_back(line);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
  }
  bool flag(int n) { return h.value("get " + kHeli + ":BombingFunctionalities.bomb" + std::to_string(n)).get<bool>(); }
  bool active(const std::string& under_flight) { return h.active(kFlight + under_flight); }

  Harness h;
  std::vector<std::string> lines_;
};

TEST_F(Mission19Test, TheCallTheFlightTheBombsInOrderAndTheFiveBlasts) {
  h.set_store("TotalCash", 250);
  open_mission();
  // The phone rings for as long as the player lets it.
  h.run(30);
  EXPECT_EQ(subtitle(), "Pick Up the phone");
  EXPECT_TRUE(h.active(kM + "/Call/Canvas/ring"));
  EXPECT_TRUE(h.active(kM + "/Call/Canvas/CallButton"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(h.value("get " + kM + "/Call/Sheikh:Animator.flags"), nlohmann::json::parse(R"(["talk"])"));

  h.press(kM + "/Call/Canvas/CallButton");
  const double call = h.engine().scene_time();
  EXPECT_NE(h.cmd("press " + kM + "/Call/Canvas/CallButton"), "ok") << "the answer button is gone";
  EXPECT_FALSE(h.active(kM + "/Call/Canvas/ring"));
  EXPECT_TRUE(h.active(kM + "/Call/Sheikh/mobile"));
  EXPECT_EQ(h.value("get " + kM + "/Call/Sheikh:Animator.flags"), nlohmann::json::parse(R"(["talk", "call"])"));
  struct Line {
    double at;
    const char* text;
  };
  const Line call_lines[] = {
      {0.1, "Informer : Lord Mendez has arranged a meeting with his collegues at Central Parking lot..... "},
      {5.9, "Informer : Lord Mendez has arranged a meeting with his collegues at Central Parking lot..... "},
      {6.1, " Informer : you understand what im talking about....????"},
      {11.0, " Informer : you understand what im talking about....????"},
      {11.2, ""}};
  for (const Line& l : call_lines) {
    run_to(call, l.at);
    EXPECT_EQ(subtitle(), l.text) << "at " << l.at;
  }
  EXPECT_FALSE(h.exists(kM + "/Call/Sheikh"));
  EXPECT_TRUE(h.active("/3rdPersonController"));
  EXPECT_TRUE(h.active("/MapSystem"));
  EXPECT_TRUE(h.active("/PlayerCar"));
  EXPECT_TRUE(h.active(kM + "/Parking/Blip1"));
  EXPECT_EQ(h.text("/HUD/CashText"), "Cash = 250");

  // The arrival and the objective shot.
  h.object("/3rdPersonController").set_position(h.object(kGoal).position() + glm::vec3(0, 0.2f, 0));
  ASSERT_TRUE(h.run_until([&] { return h.value("get " + kGoal + ":BoxCollider.isTrigger").get<bool>(); }, 3.0));
  const double t0 = h.engine().scene_time();
  EXPECT_FALSE(h.exists(kM + "/Parking/Blip1"));
  run_to(t0, 3.1);
  EXPECT_EQ(subtitle(), "Place these C4 bombs on each floor of the parking lot using an RC helicopter.....");
  EXPECT_TRUE(h.active(kM + "/Parking/CameraAnimation"));
  EXPECT_TRUE(h.active(kM + "/Parking/BombingScene"));
  EXPECT_TRUE(h.active(kM + "/Parking/Fade"));
  EXPECT_FALSE(h.active("/3rdPersonController"));
  EXPECT_FALSE(h.active("/PlayerCar"));
  EXPECT_FALSE(h.active("/MapSystem"));
  EXPECT_FALSE(h.active(kHeli));
  run_to(t0, 13.9);
  EXPECT_FALSE(h.active(kHeli));

  // The flight: the helicopter, its controls and timer; the on-foot controls away.
  run_to(t0, 14.1);
  EXPECT_TRUE(h.active(kHeli));
  EXPECT_TRUE(h.active(kControls));
  EXPECT_FALSE(h.active("/HUD/Controls"));
  EXPECT_FALSE(h.active(kM + "/Parking/CameraAnimation"));
  EXPECT_FALSE(h.active("/HUD/BlackBar"));
  EXPECT_EQ(subtitle(), "");
  EXPECT_EQ(h.text(kControls + "/Timer/Time_Remaining"), "Time : 239");
  // Its controls are the helicopter's: engine up while UP is held.
  h.cmd("down " + kControls + "/Up");
  h.frames(10);
  h.cmd("up " + kControls + "/Up");
  EXPECT_GT(h.value("get " + kHeli + ":HelicopterController._engineForce").get<float>(), 4.0f);

  // The bombs one by one, as the arrows and blips lead.
  bomb_lines();
  EXPECT_TRUE(active("/Pick1/arrow1"));
  pick(1);
  EXPECT_TRUE(active("/RCHeli/HeliBomb"));
  EXPECT_FALSE(active("/Pick1/arrow1"));
  EXPECT_TRUE(active("/Drop1/Blip1"));
  EXPECT_EQ(bomb_lines(), std::vector<std::string>{}) << "picking the first bomb writes nothing";
  drop(1);
  EXPECT_FALSE(active("/RCHeli/HeliBomb"));
  EXPECT_FALSE(active("/Drop1/Blip1"));
  EXPECT_TRUE(active("/Pick2/arrow2"));
  EXPECT_TRUE(h.active(kControls + "/Charges/Slot1/Sample1"));
  EXPECT_TRUE(flag(1));
  EXPECT_EQ(bomb_lines(), std::vector<std::string>{"1"});
  pick(2);
  EXPECT_TRUE(active("/Drop2/Blip2"));
  EXPECT_EQ(bomb_lines(), std::vector<std::string>{"2"});
  drop(2);
  EXPECT_TRUE(active("/Pick3/arrow3"));
  EXPECT_TRUE(h.active(kControls + "/Charges/Slot2/Sample2"));
  EXPECT_EQ(bomb_lines(), std::vector<std::string>{"2"});
  pick(3);
  EXPECT_TRUE(active("/Drop3/Blip3"));
  EXPECT_EQ(bomb_lines(), std::vector<std::string>{"3"});
  drop(3);
  const double placed = h.engine().scene_time();
  const float time_left = h.value("get " + kControls + "/Timer:CountDownTimer.timeRemaining").get<float>();
  EXPECT_EQ(bomb_lines(), std::vector<std::string>{"3"});

  // The detonation set fades in; the timer, the controls and the helicopter's view are gone.
  EXPECT_TRUE(h.active(kAction));
  EXPECT_TRUE(h.active(kM + "/Detonation/Fade"));
  EXPECT_FALSE(h.active(kM + "/Parking/Fade"));
  EXPECT_FALSE(h.active(kControls));
  EXPECT_FALSE(active("/RCHeli/Cameras"));
  // The third pad touched again: a second completion is scheduled, and pays nothing more.
  drop(3);
  h.run(3);
  EXPECT_FLOAT_EQ(h.value("get " + kControls + "/Timer:CountDownTimer.timeRemaining").get<float>(), time_left);

  struct Blast {
    double at;
    const char* shown;
  };
  const Blast chain[] = {{9.9, nullptr}, {10.1, "LastCamera"}, {11.1, "exp1"}, {12.6, "exp2"},
                         {13.6, "exp3"}, {14.1, "exp4"},       {15.1, "exp5"}};
  for (const Blast& b : chain) {
    run_to(placed, b.at);
    if (!b.shown) {
      EXPECT_FALSE(h.active(kAction + "/LastCamera"));
      EXPECT_TRUE(h.active(kFlight));
      continue;
    }
    EXPECT_TRUE(h.active(kAction + "/" + b.shown)) << "at " << b.at;
    EXPECT_FALSE(h.active(kFlight)) << "the bombing set goes for the wide shot";
  }
  run_to(placed, 15.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  EXPECT_EQ(h.store("TotalCash"), 250);
  run_to(placed, 16.1);
  EXPECT_EQ(h.scene().name(), "GameComplete");
  EXPECT_EQ(h.store("TotalCash"), 15250);
  EXPECT_EQ(h.store("lev20"), 20);
}

// Each row: the touches in order (a pick-up point "p", a drop point "d"),
// then whether the building goes up after the last of them.
struct Order {
  const char* name;
  std::vector<std::string> touches;
  bool goes_up;
};

class BombOrderTest : public Mission19Test, public testing::WithParamInterface<Order> {};

TEST_P(BombOrderTest, OnlyTheThirdDropPointSetsItOffAndOnlyWithAllThreePlaced) {
  open_mission();
  fly();
  for (const std::string& t : GetParam().touches) {
    const int n = t[1] - '0';
    if (t[0] == 'p') pick(n);
    else drop(n);
    EXPECT_TRUE(t[0] == 'p' || flag(n)) << t << ": a drop point places its bomb, carried or not";
  }
  EXPECT_EQ(h.active(kAction), GetParam().goes_up);
  EXPECT_EQ(h.active(kControls), !GetParam().goes_up);
  h.run(16.2);
  EXPECT_EQ(h.scene().name(), GetParam().goes_up ? "GameComplete" : "Scene1");
  EXPECT_EQ(h.store("lev20"), GetParam().goes_up ? 20 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, BombOrderTest,
    testing::Values(Order{"SecondBeforeFirst", {"p2", "d2", "p1", "d1", "p3", "d3"}, true},
                    Order{"WithoutCarrying", {"d1", "d2", "d3"}, true},
                    Order{"ThirdFirstThenTheOthers", {"d3", "d1", "d2"}, false},
                    Order{"ThirdFirstThenTheOthersThenThirdAgain", {"d3", "d1", "d2", "d3"}, true},
                    Order{"ThirdBeforeSecond", {"p1", "d1", "p3", "d3", "p2", "d2"}, false},
                    Order{"PickUpsAlone", {"p1", "p2", "p3"}, false}),
    [](const testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

TEST_F(Mission19Test, TheTimerRunningOutFailsTheMissionAndWritesNothing) {
  h.set_store("TotalCash", 400);
  open_mission();
  fly();
  drop(1);
  h.cmd("set " + kControls + "/Timer:CountDownTimer.timeRemaining 2");
  h.run(2.05);
  const double up = h.engine().scene_time();
  EXPECT_EQ(h.text(kControls + "/Timer/Time_Remaining"), "Time : 0");
  run_to(up, 0.9);
  EXPECT_FALSE(h.active(kM + "/Parking/TimeUp/Message"));
  run_to(up, 1.1);
  EXPECT_TRUE(h.active(kM + "/Parking/TimeUp/Message"));
  EXPECT_TRUE(h.active(kM + "/Parking/TimeUp/Shade"));
  EXPECT_FALSE(h.active(kControls));
  EXPECT_FALSE(h.active(kHeli));
  run_to(up, 4.9);
  EXPECT_EQ(h.scene().name(), "Scene1");
  run_to(up, 5.1);
  EXPECT_EQ(h.scene().name(), "GameOver");
  EXPECT_EQ(h.store("TotalCash"), 400);
  EXPECT_EQ(h.store("lev20"), 0);
}

}  // namespace
}  // namespace test
