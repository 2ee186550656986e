// The autoplayer: a playtest of the whole game by a player that is a
// program. From the splash it goes through the real menus (level
// selection, the mission's button, PLAY), plays each mission in the real
// mission scene with the controls a player has (the stick, the triggers,
// keys and the on-screen buttons, given as console commands), sees only
// what a player sees (the hero, the car, the goal on the map, what stands in
// the way), waits through the cut-scenes, and comes back through the result
// screens for the next. One line per mission says how it went.
#pragma once

#include "app/autoplay/eyes.h"
#include "app/autoplay/gun.h"
#include "app/autoplay/hands.h"
#include "app/autoplay/legs.h"
#include "app/autoplay/wings.h"
#include "app/console.h"
#include "engine/engine.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

// Readies a store for a playtest that starts at mission `from`: the missions
// before it count as played (their unlock keys are written where missing),
// as on the machine of a player who got that far. Nothing else is touched.
void prepare_autoplay_store(engine::ProgressStore& store, int from);

class Autoplayer {
 public:
  Autoplayer(engine::Engine& engine, Console& console, std::ostream& report);

  // Plays missions `from` to `to` in order; stops at the first one it cannot
  // finish. Returns the exit code: 0 when every mission was completed.
  int play(int from, int to);

  // One mission's outcome, as the report line gives it.
  struct Outcome {
    int mission = 0;
    bool completed = false;
    double game_seconds = 0.0;  // from the mission scene's opening to its result screen
    int cash_before = 0, cash_after = 0;
    int unlock = 0;             // what "lev" + (mission + 1) holds afterwards
    std::string trouble;        // where and why it got stuck
  };
  const std::vector<Outcome>& outcomes() const { return outcomes_; }
  double game_seconds() const;  // the whole session, menus included

 private:
  struct Stuck {
    std::string why;
  };
  // One frame, after the brain has given its inputs.
  void frame();
  // Frames until `done` holds; Stuck after `seconds` of game time.
  void run_until(const std::function<bool()>& done, double seconds, const std::string& waiting_for);
  void press(const std::string& label, double seconds);
  void open_mission(int n);
  Outcome play_mission(int n);
  // The brain's frame in the mission scene.
  void think(int mission);
  void on_foot();
  void driving();
  void flying();
  void aiming();
  bool scoping();
  // The mission's target shown now, or null; its movement is kept for the lead.
  engine::Object* target();
  std::string where() const;

  engine::Engine& engine_;
  Console& console_;
  std::ostream& report_;
  autoplay::Eyes eyes_;
  autoplay::Hands hands_;
  autoplay::Walker walker_;
  autoplay::Driver driver_;
  autoplay::Pilot pilot_;
  autoplay::Gunner gunner_;
  std::vector<Outcome> outcomes_;
  double started_ = 0.0;
  std::string trouble_;  // the brain's last complaint
  double trouble_since_ = -1.0;
  double entering_since_ = -1.0;
  double dawdling_since_ = -1.0;  // at the wheel, at the goal, and standing
  int mission_ = 0;
  float darkness_ = 1.0f;  // how dark the faders made the screen last frame
  glm::vec3 target_was_{0.0f};
  double target_seen_ = -1.0;
  glm::vec3 target_velocity_{0.0f};
};
