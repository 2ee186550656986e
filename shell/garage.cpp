// The garage. Ownership and cash live in the progress store; the garage
// keeps nothing of its own, so reopening it shows what was bought.
#include "shell/garage.h"

#include "engine/engine.h"
#include "engine/store.h"
#include "platform/advertising.h"
#include "platform/message_line.h"
#include "shell/progress_keys.h"
#include "shell/screen.h"

engine::ComponentRef<GarageUI> GarageUI::GU;

namespace {
engine::Text& text_of(const engine::ObjectRef& label) {
  auto* text = label->get<engine::Text>();
  if (!text) throw engine::MissingReference("no text on " + label->path());
  return *text;
}

void show_only(const engine::List<engine::ObjectRef>& cars, int index) {
  for (std::size_t n = 0; n < cars.size(); ++n) shell::hide(cars[n]);
  // An index outside the list shows no car: a missing reference after the hiding.
  if (index < 0) throw engine::MissingReference("car index " + std::to_string(index));
  shell::show(cars[static_cast<std::size_t>(index)]);
}
}  // namespace

engine::ObjectRef& GarageUI::car(int k) { return k == 1 ? Car1 : k == 2 ? Car2 : car3; }
engine::ObjectRef& GarageUI::select_button(int k) { return k == 1 ? SelectCar1 : k == 2 ? SelectCar2 : SelectCar3; }
engine::ObjectRef& GarageUI::buy_button(int k) { return k == 1 ? Buy1 : k == 2 ? Buy2 : Buy3; }
engine::ObjectRef& GarageUI::price(int k) { return k == 1 ? Price1 : k == 2 ? Price2 : Price3; }

bool GarageUI::owned(int k) { return shell::read(*this, keys::car_bought(k)) == k; }

void GarageUI::pay_reward(engine::ProgressStore& store) {
  store.write_int(keys::TotalCash, engine::saturating_add(store.read_int(keys::TotalCash), kRewardCash));
}

void GarageUI::awake() {
  // A live garage of another engine (tests run several in one process) is no
  // garage of this run.
  if (GU.alive() && &GU->engine() == &engine()) return;
  GU = this;
  // The hook stays with the run's ad service after this scene is gone; it
  // holds no reference to this garage.
  platform::install_reward_hook(services(), &GarageUI::pay_reward);
}

void GarageUI::show_owned(int k) {
  shell::hide(buy_button(k));
  shell::show(select_button(k));
  text_of(price(k)).text = "Owned";
}

void GarageUI::start() {
  for (int k = 1; k <= 3; ++k)
    if (owned(k)) show_owned(k);
}

void GarageUI::update() { shell::show_cash(MoneyText, *this); }

// Shows car k, its price label and, for a car on sale, its buy button; the
// other cars' are hidden. An owned car shows its select button and "Owned"
// instead of a buy button: offering a car the player already has would only
// take his cash for nothing.
void GarageUI::show_car(int k) {
  const bool have = owned(k);
  shell::show(car(k));
  for (int n = 1; n <= 3; ++n)
    if (n != k) shell::hide(car(n));
  buy_button(k)->set_active(!have);
  for (int n = 1; n <= 3; ++n)
    if (n != k) shell::hide(buy_button(n));
  shell::show(price(k));
  for (int n = 1; n <= 3; ++n)
    if (n != k) shell::hide(price(n));
  if (have) show_owned(k);
}

void GarageUI::buy(int k) {
  if (owned(k)) return;
  const int cash = shell::read(*this, keys::TotalCash);
  const int cost = kPrices[k - 1];
  if (cash < cost) {
    // Nothing changes; the message line only says why.
    platform::show_message(scene(), "Not enough cash");
    return;
  }
  shell::show(select_button(k));
  shell::write(*this, keys::TotalCash, cash - cost);
  shell::write(*this, keys::car_bought(k), k);
  shell::hide(buy_button(k));
  // The price label keeps its price until the garage is opened again, but a
  // price for a car just bought is no news: it leaves the screen, and the
  // select button stands where the buy button was.
  shell::hide(price(k));
}

void GarageUI::level_start(int a) { shell::write(*this, keys::CarValue, a); }

void GarageUI::car1select() {
  platform::ShowInterstitialAd(services());
  shell::start_fade_out(*this);
  schedule("Going", 2.0);
}

void GarageUI::back() {
  platform::ShowInterstitialAd(services());
  shell::start_fade_out(*this);
  schedule("goback", 2.0);
}

void GarageUI::Watchvideo() { platform::ShowRewardedAd(services(), platform::kCashRewardKind); }

void GarageUI::reward() { pay_reward(services().store); }

void GarageUI::Going() {
  platform::ShowInterstitialAd(services());
  engine().request_load("LevelSelection");
}

void GarageUI::goback() { engine().request_load("MainMenu"); }

void GarageUI::describe(engine::TypeBuilder<GarageUI>& t) {
  t.field("Car1", &GarageUI::Car1)
      .field("Car2", &GarageUI::Car2)
      .field("car3", &GarageUI::car3)
      .field("SelectCar1", &GarageUI::SelectCar1)
      .field("SelectCar2", &GarageUI::SelectCar2)
      .field("SelectCar3", &GarageUI::SelectCar3)
      .field("Buy1", &GarageUI::Buy1)
      .field("Buy2", &GarageUI::Buy2)
      .field("Buy3", &GarageUI::Buy3)
      .field("MoneyText", &GarageUI::MoneyText)
      .field("Price1", &GarageUI::Price1)
      .field("Price2", &GarageUI::Price2)
      .field("Price3", &GarageUI::Price3)
      .handler("Car1Active", &GarageUI::Car1Active)
      .handler("Car2Active", &GarageUI::Car2Active)
      .handler("Car3Active", &GarageUI::Car3Active)
      .handler("BuyCar1", &GarageUI::BuyCar1)
      .handler("BuyCar2", &GarageUI::BuyCar2)
      .handler("BuyCar3", &GarageUI::BuyCar3)
      .handler("level_start", &GarageUI::level_start)
      .handler("car1select", &GarageUI::car1select)
      .handler("back", &GarageUI::back)
      .handler("Watchvideo", &GarageUI::Watchvideo)
      .handler("reward", &GarageUI::reward)
      .step("Going", &GarageUI::Going)
      .step("goback", &GarageUI::goback);
}

void GarageScene::start() { show_only(Cars, shell::read(*this, keys::CarNumber)); }
void GarageScene::describe(engine::TypeBuilder<GarageScene>& t) { t.field("Cars", &GarageScene::Cars); }

void CarInScene::start() { show_only(Cars, shell::read(*this, keys::CarValue)); }
void CarInScene::describe(engine::TypeBuilder<CarInScene>& t) { t.field("Cars", &CarInScene::Cars); }
