// The autoplayer's hands on the controls a player has: a game controller's
// sticks and triggers, keys, and presses of on-screen buttons, all given as
// console commands (so a recording notes them as any player's). The sticks
// move in twentieths of their travel and only a change is given, so a
// recording of a long drive stays short.
#pragma once

#include "app/console.h"

#include <glm/vec2.hpp>

#include <map>
#include <set>
#include <string>

namespace autoplay {

class Hands {
 public:
  explicit Hands(Console& console) : console_(console) {}

  // A controller axis ("pad leftx", "pad righttrigger") held at a value.
  void axis(const std::string& name, float value);
  // The left stick: x right, y forward (up the screen), length up to 1.
  void stick(float x, float forward);
  // The triggers and the stick's x, for driving.
  void pedals(float throttle, float brake, float steer);
  // A key held down or let go.
  void hold(const std::string& key, bool down);
  void tap(const std::string& key);
  // A press (down and up at once) of the button at `path`; false if the
  // console refused it (not usable now).
  bool press(const std::string& path);
  bool down(const std::string& path);
  bool up(const std::string& path);
  // A finger on the screen (window pixels), put down, moved and lifted.
  void touch_begin(int finger, glm::vec2 at);
  void touch_move(int finger, glm::vec2 at);
  void touch_end(int finger);
  // Lets go of every stick, trigger and key.
  void release();

  // How many commands have been given (for eyes that look again after one).
  const long long* given() const { return &given_; }

  // The console's answer to the last command given, for reports.
  const std::string& last_answer() const { return last_; }

 private:
  bool give(const std::string& line);

  Console& console_;
  std::map<std::string, int> axes_;  // in twentieths
  std::set<std::string> held_;
  std::string last_;
  long long given_ = 0;
};

}  // namespace autoplay
