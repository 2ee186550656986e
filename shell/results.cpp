// The dispatcher, the result screens and the mission timer.
#include "shell/results.h"

#include "engine/engine.h"
#include "platform/advertising.h"
#include "shell/progress_keys.h"
#include "shell/screen.h"

#include <string>

// ---- dispatcher ----

void Ingamelevel::start() {
  for (std::size_t n = 0; n < levels.size(); ++n) shell::hide(levels[n]);
  // An index outside the list shows no mission (a missing reference, after the hiding).
  const int chosen = shell::read(*this, keys::Levelnumber);
  if (chosen < 0) throw engine::MissingReference("mission index " + std::to_string(chosen));
  shell::show(levels[static_cast<std::size_t>(chosen)]);
}

void Ingamelevel::describe(engine::TypeBuilder<Ingamelevel>& t) { t.field("levels", &Ingamelevel::levels); }

// ---- first result screen and game over ----

void GameComplete::start() { schedule("nextscene", 6.0); }
void GameComplete::nextscene() { engine().request_load("GameComplete2"); }
void GameComplete::describe(engine::TypeBuilder<GameComplete>& t) { t.step("nextscene", &GameComplete::nextscene); }

void GameOver::start() { schedule("NextScene", 6.0); }
void GameOver::NextScene() { engine().request_load("GameComplete2"); }
void GameOver::describe(engine::TypeBuilder<GameOver>& t) { t.step("NextScene", &GameOver::NextScene); }

// ---- second result screen ----

void GameComplete2::start() {
  shell::add(*this, keys::ovraAd, 1);
  platform::ShowInterstitialAd(services());
}

void GameComplete2::update() { shell::show_cash(MoneyText, *this); }

// Each way out asks for a further ad, so one visit may request two.
void GameComplete2::level() {
  platform::ShowInterstitialAd(services());
  shell::start_fade_out(*this);
  schedule("golevel", 1.5);
}

void GameComplete2::Cars() {
  platform::ShowInterstitialAd(services());
  shell::start_fade_out(*this);
  schedule("GoCars", 1.5);
}

void GameComplete2::Home() {
  platform::ShowInterstitialAd(services());
  shell::start_fade_out(*this);
  schedule("GoHome", 1.5);
}

void GameComplete2::golevel() { engine().request_load("LevelSelection"); }
void GameComplete2::GoCars() { engine().request_load("Garage"); }
void GameComplete2::GoHome() { engine().request_load("MainMenu"); }

void GameComplete2::describe(engine::TypeBuilder<GameComplete2>& t) {
  t.field("MoneyText", &GameComplete2::MoneyText)
      .handler("level", &GameComplete2::level)
      .handler("Cars", &GameComplete2::Cars)
      .handler("Home", &GameComplete2::Home)
      .step("golevel", &GameComplete2::golevel)
      .step("GoCars", &GameComplete2::GoCars)
      .step("GoHome", &GameComplete2::GoHome);
}

// ---- mission timer ----

void CountDownTimer::update() {
  timeRemaining -= static_cast<float>(services().clock.delta());
  // Cut towards zero: 99.7 reads 99, and anything between -1 and 0 reads 0.
  Time_Remaining->text = "Time : " + std::to_string(static_cast<int>(timeRemaining));
  if (timeRemaining <= 0.0f) {
    timeRemaining = 0.0f;
    // Started again on every frame at zero; each run has the same effects and
    // the first finish to fall due loads "GameOver", 5 s after the time ran out.
    // Frames that add no game time (a pause) would only add identical runs.
    const double now = services().clock.now();
    if (now != last_fail_start_) {
      last_fail_start_ = now;
      start_routine(fail());
    }
  }
}

// A routine, so hiding the timer's object during the wait calls it off.
engine::Routine CountDownTimer::fail() {
  co_await engine::wait_seconds(1.0);
  shell::show(Message);
  shell::hide(UI);
  shell::hide(Player);
  shell::show(Fade);
  schedule("finish", 4.0);
}

void CountDownTimer::finish() { engine().request_load("GameOver"); }

void CountDownTimer::describe(engine::TypeBuilder<CountDownTimer>& t) {
  t.field("timeRemaining", &CountDownTimer::timeRemaining)
      .field("Time_Remaining", &CountDownTimer::Time_Remaining)
      .field("Message", &CountDownTimer::Message)
      .field("UI", &CountDownTimer::UI)
      .field("Player", &CountDownTimer::Player)
      .field("Fade", &CountDownTimer::Fade)
      .field("MapSystem", &CountDownTimer::MapSystem)
      .step("finish", &CountDownTimer::finish);
}
