// The garage: three cars to buy with the cash earned in missions, the choice
// of the car the missions use, and a rewarded video that pays 500; and, for
// the mission scene, the placer that shows the chosen car.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace engine {
class ProgressStore;
}

class GarageUI : public engine::Component {
 public:
  // The garage registered for this run. A garage whose scene has been left
  // reads as not live, so every visit registers its own.
  static engine::ComponentRef<GarageUI> GU;

  engine::ObjectRef Car1, Car2, car3;
  engine::ObjectRef SelectCar1, SelectCar2, SelectCar3;
  engine::ObjectRef Buy1, Buy2, Buy3;
  engine::ComponentRef<engine::Text> MoneyText;
  engine::ObjectRef Price1, Price2, Price3;

  static constexpr int kRewardCash = 500;
  static constexpr int kPrices[3] = {20000, 40000, 60000};

  void awake() override;
  void start() override;
  void update() override;

  void Car1Active() { show_car(1); }
  void Car2Active() { show_car(2); }
  void Car3Active() { show_car(3); }
  void BuyCar1() { buy(1); }
  void BuyCar2() { buy(2); }
  void BuyCar3() { buy(3); }
  void level_start(int a);
  void car1select();
  void back();
  void Watchvideo();
  void reward();
  void Going();
  void goback();

  // Car k (1 ... 3) is owned when its key holds exactly k.
  bool owned(int k);
  // What the reward hook pays: through the store alone, never through a
  // garage, which may be long gone when a video's reward arrives.
  static void pay_reward(engine::ProgressStore& store);

  static void describe(engine::TypeBuilder<GarageUI>& t);

 private:
  engine::ObjectRef& car(int k);
  engine::ObjectRef& select_button(int k);
  engine::ObjectRef& buy_button(int k);
  engine::ObjectRef& price(int k);
  void show_owned(int k);
  void show_car(int k);
  void buy(int k);
};

// The garage's display: shows the car model at "CarNumber" when it opens.
class GarageScene : public engine::Component {
 public:
  engine::List<engine::ObjectRef> Cars;
  void start() override;
  static void describe(engine::TypeBuilder<GarageScene>& t);
};

// The mission scene's car placer: shows the car at "CarValue" among the player's cars.
class CarInScene : public engine::Component {
 public:
  engine::List<engine::ObjectRef> Cars;
  void start() override;
  static void describe(engine::TypeBuilder<CarInScene>& t);
};
