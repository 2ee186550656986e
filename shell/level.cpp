// The level selection. The unlock state is read once, at start; the script
// only ever makes buttons usable, so the scene saves missions 2-20 unusable.
#include "shell/level.h"

#include "engine/engine.h"
#include "shell/progress_keys.h"
#include "shell/screen.h"

#include <string>
#include <utility>

const std::array<std::string_view, 20> Level::kTitles = {
    "1.Meeting with first dealer",
    "2.Deliver the package",
    "3.Steal the car",
    "4.Drop dealer with same car",
    "5.Meeting with dealer ",  // the trailing blank is the title's own
    "6.Meet lord mendez and handover the gun",
    "7.Meet Lord Mendez at his residence",
    "8.Get a new car",
    "9.Steal a car for own use",
    "10.Assasinate dealer jeorge",
    "11.Meet lord mendez again",
    "12.Drop lord's friend safely",
    "13.Meet lord mendez",
    "14.Take down don bravo",
    "15.pick your friend",
    "16.Drop your friend",
    "17.Collect Information from informer",
    "18.Take Revenge of you friend",
    "19.Take Lord mendez down",
    "20.Fly to another city",
};

namespace {
constexpr Level::ButtonRef Level::*kButtons[20] = {
    &Level::Level1,  &Level::Level2,  &Level::Level3,  &Level::Level4,  &Level::Level5,
    &Level::Level6,  &Level::Level7,  &Level::Level8,  &Level::Level9,  &Level::Level10,
    &Level::Level11, &Level::Level12, &Level::Level13, &Level::Level14, &Level::Level15,
    &Level::Level16, &Level::Level17, &Level::Level18, &Level::Level19, &Level::Level20,
};

template <int... I>
void register_titles(engine::TypeBuilder<Level>& t, std::integer_sequence<int, I...>) {
  (t.handler("lvl" + std::to_string(I + 1), &Level::lvl<I + 1>), ...);
}
}  // namespace

Level::ButtonRef& Level::button(int n) {
  if (n < 1 || n > 20) throw engine::MissingReference("there is no mission " + std::to_string(n));
  return this->*kButtons[n - 1];
}

void Level::start() {
  LevelDescription->text.clear();
  // Exactly N unlocks mission N; any other value leaves the saved state.
  for (int n = 2; n <= 20; ++n)
    if (shell::read(*this, keys::lev(n)) == n) button(n)->interactable = true;
}

void Level::update() { shell::show_cash(MoneyText, *this); }

void Level::level_start(int a) {
  shell::write(*this, keys::Levelnumber, a);
  shell::show(PlayButton);
}

void Level::Play() {
  shell::start_fade_out(*this);
  schedule("play", 2.0);
}

void Level::back() {
  shell::start_fade_out(*this);
  schedule("goback", 2.0);
}

// At 2 s the screen is black; the second fader brings the loading picture up out of it.
void Level::play() {
  shell::hide(Fade1);
  shell::show(Fade2);
  shell::show(Loading);
  schedule("GoPlay", 5.0);
}

void Level::GoPlay() { engine().request_load("Scene1"); }
void Level::goback() { engine().request_load("MainMenu"); }

void Level::describe(engine::TypeBuilder<Level>& t) {
  t.field("LevelDescription", &Level::LevelDescription)
      .field("MoneyText", &Level::MoneyText)
      .field("Loading", &Level::Loading);
  for (int n = 1; n <= 20; ++n) t.field("Level" + std::to_string(n), kButtons[n - 1]);
  t.field("PlayButton", &Level::PlayButton).field("Fade1", &Level::Fade1).field("Fade2", &Level::Fade2);
  register_titles(t, std::make_integer_sequence<int, 20>{});
  t.handler("level_start", &Level::level_start)
      .handler("Play", &Level::Play)
      .handler("back", &Level::back)
      .step("play", &Level::play)
      .step("GoPlay", &Level::GoPlay)
      .step("goback", &Level::goback);
}
