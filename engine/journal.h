// The input journal, for replays: every input the game takes from outside
// (keys, touches, a game controller's axes, presses of UI elements, the
// console's commands that change the game, a watched video, the frame time
// and the screen size) as one console line, stamped with the number of
// frames run before it. Silent until a recorder gives it a sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Clock;

class InputJournal {
 public:
  // `frame`: frames run before the input took effect; the input belongs
  // before frame `frame` + 1.
  using Sink = std::function<void(long long frame, std::string_view line)>;

  explicit InputJournal(const Clock& clock) : clock_(clock) {}

  void set_sink(Sink sink);
  bool on() const { return static_cast<bool>(sink_) && muted_ == 0; }
  void note(std::string_view line) const;

  // While one lives, nothing is noted: a command noted whole does again, on
  // replay, what it does inside (a handler that grants a reward, say).
  class Mute {
   public:
    explicit Mute(InputJournal& journal) : journal_(journal) { ++journal_.muted_; }
    ~Mute() { --journal_.muted_; }
    Mute(const Mute&) = delete;
    Mute& operator=(const Mute&) = delete;

   private:
    InputJournal& journal_;
  };

  // At the start of every frame: notes the frame time ("dt S") and the
  // screen size ("screen W H") whenever they differ from the last noted.
  void frame_begins(double frame_time, float screen_w, float screen_h);

  // Numbers written so that reading them back gives the very same value.
  static std::string exact(double v);
  static std::string exact(float v);

 private:
  const Clock& clock_;
  Sink sink_;
  int muted_ = 0;
  double frame_time_ = -1.0;
  float screen_w_ = -1.0f, screen_h_ = -1.0f;
};

}  // namespace engine
