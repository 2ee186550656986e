// The mission scene's dispatcher and the screens after a mission: the first
// result screen, the game-over screen, the second result screen with its way
// back, and the mission timer that fails a mission when it runs out.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/ui.h"

// Shows the mission tree at "Levelnumber" and hides the others. The trees are
// saved hidden, so no mission script starts before this choice.
class Ingamelevel : public engine::Component {
 public:
  engine::List<engine::ObjectRef> levels;
  void start() override;
  static void describe(engine::TypeBuilder<Ingamelevel>& t);
};

// Shows for 6 s, then the second result screen; no buttons, no fade-out.
class GameComplete : public engine::Component {
 public:
  void start() override;
  void nextscene();
  static void describe(engine::TypeBuilder<GameComplete>& t);
};

class GameOver : public engine::Component {
 public:
  void start() override;
  void NextScene();
  static void describe(engine::TypeBuilder<GameOver>& t);
};

class GameComplete2 : public engine::Component {
 public:
  engine::ComponentRef<engine::Text> MoneyText;

  void start() override;
  void update() override;

  void level();
  void Cars();
  void Home();
  void golevel();
  void GoCars();
  void GoHome();

  static void describe(engine::TypeBuilder<GameComplete2>& t);
};

// Counts down while its object is shown; at zero it shows the failure
// message, hides the controls and the hero, and loads "GameOver" 5 s later.
class CountDownTimer : public engine::Component {
 public:
  float timeRemaining = 100.0f;
  engine::ComponentRef<engine::Text> Time_Remaining;
  engine::ObjectRef Message;
  engine::ObjectRef UI;
  engine::ObjectRef Player;
  engine::ObjectRef Fade;
  engine::ObjectRef MapSystem;  // the timer never changes it

  void update() override;
  void finish();
  static void describe(engine::TypeBuilder<CountDownTimer>& t);

 private:
  engine::Routine fail();
  double last_fail_start_ = -1.0;  // game time of the last fail run started
};
