// Touches, keys and a game controller's axes as the game reads them. The view (real events) and the
// console or tests (scripted events) feed it; events are applied at the start
// of the next frame, one change per key or finger per frame, so a tap is seen
// going down on one frame and up on the next.
#pragma once

#include <glm/vec2.hpp>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputJournal;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};  // screen pixels, origin top left, y down
  glm::vec2 delta{0.0f};     // movement since the previous frame
};

class Input {
 public:
  // Feeding. Key names are lower case ("w", "space", "f9", "left", "escape").
  void feed_key(std::string_view name, bool down);
  void feed_key_tap(std::string_view name);
  void feed_touch_begin(int finger, glm::vec2 position);
  void feed_touch_move(int finger, glm::vec2 position);
  void feed_touch_end(int finger);
  // A game controller: its buttons are keys named "pad a", "pad start", ...;
  // its sticks and triggers are axes ("pad leftx" -1 left .. 1 right, "pad
  // lefty" -1 up .. 1 down, "pad righttrigger" 0 .. 1), held at the value
  // last fed.
  void feed_axis(std::string_view name, float value);

  // Reading, for the current frame.
  bool key(std::string_view name) const;       // held
  bool key_down(std::string_view name) const;  // went down this frame
  bool key_up(std::string_view name) const;    // went up this frame
  bool any_key_down() const { return !went_down_.empty(); }
  float axis(std::string_view name) const;  // 0 for an axis never fed
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int finger) const;

  // The engine calls this first thing in a frame.
  void begin_frame();
  // Forgets everything (a new scene keeps held keys; tests may want a clean slate).
  void clear();

  // Every event fed from now on is also written to the journal (the engine's own).
  void set_journal(const InputJournal* journal) { journal_ = journal; }

 private:
  struct Event {
    enum Kind { KeyDown, KeyUp, TouchBegin, TouchMove, TouchEnd, Axis } kind;
    std::string key;
    int finger = 0;
    glm::vec2 position{0.0f};  // an axis event keeps its value in x
  };
  static std::string normalise(std::string_view name);
  template <class Container>
  static auto find_named(const Container& c, std::string_view name);

  std::deque<Event> queue_;
  std::set<std::string, std::less<>> held_, went_down_, went_up_;
  std::vector<Touch> touches_;
  std::map<std::string, float, std::less<>> axes_;
  const InputJournal* journal_ = nullptr;
};

}  // namespace engine
