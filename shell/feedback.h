// What the shell screens show the player about his presses, beside the
// handlers that do the work: which sound button is on, which garage tab is
// open, why a mission button does not answer, what the last mission paid,
// and the way back into a failed mission. None of these writes the store.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

class Level;

namespace shell {

// The plates of the two sound buttons: the one that matches the sound as it
// is now stands out, the other is dimmed.
class SoundButtons : public engine::Component {
 public:
  engine::ComponentRef<engine::Image> SoundOn;
  engine::ComponentRef<engine::Image> SoundOff;
  engine::Color onColor{0.20f, 0.70f, 0.30f, 1.0f};
  engine::Color offColor{0.30f, 0.30f, 0.36f, 1.0f};

  void update() override;
  static void describe(engine::TypeBuilder<SoundButtons>& t);
};

// Tabs that each show one object: the tab whose object is shown carries the
// mark colour and a bar under it (its child "Mark", if it has one).
class TabMarks : public engine::Component {
 public:
  engine::List<engine::ObjectRef> Tabs;
  engine::List<engine::ObjectRef> Shown;  // entry i is what tab i shows
  engine::Color markColor{0.86f, 0.55f, 0.12f, 1.0f};
  engine::Color plainColor{0.30f, 0.30f, 0.38f, 1.0f};

  void update() override;
  static void describe(engine::TypeBuilder<TabMarks>& t);
};

// A press on a mission button that cannot be used yet says on the message
// line which mission opens it.
class MissionLocks : public engine::Component {
 public:
  engine::ComponentRef<Level> Menu;

  void update() override;
  static void describe(engine::TypeBuilder<MissionLocks>& t);
};

// In the mission scene: notes what the frame that ended the mission added to
// the cash, for the result screen. The completion writes the reward in the
// step that asks for "GameComplete", so that frame's change is the pay.
class PayWatch : public engine::Component {
 public:
  static constexpr const char* kNote = "last mission pay";

  void start() override;
  void update() override;
  void on_destroy() override;
  static void describe(engine::TypeBuilder<PayWatch>& t);

 private:
  bool seen_ = false;
  int cash_ = 0;
};

// On the first result screen: "+1000" for what the mission paid, nothing
// when it paid nothing or when no mission was watched.
class RewardLine : public engine::Component {
 public:
  engine::ComponentRef<engine::Text> Amount;
  engine::ObjectRef Row;  // shown only with an amount

  void start() override;
  static void describe(engine::TypeBuilder<RewardLine>& t);
};

// On the game-over screen: RETRY starts the same mission again (the level
// selection's choice is still stored). The screen's own way on to the
// second result screen is called off by taking its object away, so the two
// loads never race.
class RetryMission : public engine::Component {
 public:
  engine::ObjectRef Screen;  // the object whose GameOver would move on
  float delay = 1.5f;        // the fade-out first

  void Retry();
  void again();
  static void describe(engine::TypeBuilder<RetryMission>& t);

 private:
  bool pressed_ = false;
};

}  // namespace shell
