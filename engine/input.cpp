// Applies queued input events once per frame.
#include "engine/input.h"

#include "engine/journal.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string Input::normalise(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only queues the change; key() and its companions see it once begin_frame() applies it. The
// journal gets the lower-case name.
void Input::feed_key(std::string_view name, bool down) {
  queue_.push_back({down ? Event::KeyDown : Event::KeyUp, normalise(name)});
  if (journal_ && journal_->on()) journal_->note((down ? "key down " : "key up ") + queue_.back().key);
}

// Both changes are queued at once, but begin_frame() applies one change per key, so the press
// shows in one frame and the release in a later one.
void Input::feed_key_tap(std::string_view name) {
  feed_key(name, true);
  feed_key(name, false);
}

void Input::feed_touch_begin(int finger, glm::vec2 position) {
  queue_.push_back({Event::TouchBegin, {}, finger, position});
  if (journal_ && journal_->on())
    journal_->note("touch begin " + std::to_string(finger) + " " + InputJournal::exact(position.x) + " " +
                   InputJournal::exact(position.y));
}
void Input::feed_touch_move(int finger, glm::vec2 position) {
  queue_.push_back({Event::TouchMove, {}, finger, position});
  if (journal_ && journal_->on())
    journal_->note("touch move " + std::to_string(finger) + " " + InputJournal::exact(position.x) + " " +
                   InputJournal::exact(position.y));
}
void Input::feed_touch_end(int finger) {
  queue_.push_back({Event::TouchEnd, {}, finger});
  if (journal_ && journal_->on()) journal_->note("touch end " + std::to_string(finger));
}
void Input::feed_axis(std::string_view name, float value) {
  // The value travels in position.x, and the journal notes it after clamping: 3.0 is queued and
  // noted as 1.0.
  queue_.push_back({Event::Axis, normalise(name), 0, glm::vec2(std::clamp(value, -1.0f, 1.0f), 0.0f)});
  if (journal_ && journal_->on()) journal_->note("axis " + queue_.back().key + " " + InputJournal::exact(queue_.back().position.x));
}

// A look-up by a name as asked (game code asks every frame, mostly in
// lower case already, mostly of empty sets): a copy only for a name with
// capitals in it.
template <class Container>
auto Input::find_named(const Container& c, std::string_view name) {
  if (c.empty()) return c.end();
  if (std::none_of(name.begin(), name.end(), [](char ch) { return std::isupper(static_cast<unsigned char>(ch)); }))
    return c.find(name);
  return c.find(normalise(name));
}

// An axis keeps its last value from frame to frame, since begin_frame() does not reset it; one
// never fed reads 0.
float Input::axis(std::string_view name) const {
  auto it = find_named(axes_, name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool Input::key(std::string_view name) const { return find_named(held_, name) != held_.end(); }
bool Input::key_down(std::string_view name) const { return find_named(went_down_, name) != went_down_.end(); }
bool Input::key_up(std::string_view name) const { return find_named(went_up_, name) != went_up_.end(); }

// The pointer leads into touches_, so it must not be kept past the next begin_frame() or clear().
const Touch* Input::touch(int finger) const {
  for (const Touch& t : touches_)
    if (t.finger == finger) return &t;
  return nullptr;
}

void Input::begin_frame() {
  went_down_.clear();
  went_up_.clear();
  // Ended touches were seen for one frame; the rest start the frame still.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = glm::vec2(0.0f);
  }

  std::set<std::string> keys_changed;
  std::set<int> fingers_begun_or_ended;
  while (!queue_.empty()) {
    Event& e = queue_.front();
    if (e.kind == Event::Axis) {
      axes_[e.key] = e.position.x;  // an axis takes every change at once: only its value counts
    } else if (e.kind == Event::KeyDown || e.kind == Event::KeyUp) {
      // The break leaves this event at the front and holds back everything behind it, so events
      // keep their order. Down, up, down of one key takes three frames.
      if (keys_changed.count(e.key)) break;  // second change of one key waits a frame
      keys_changed.insert(e.key);
      if (e.kind == Event::KeyDown) {
        // A repeated down for a held key is no new press, so key_down() stays false for it.
        if (held_.insert(e.key).second) went_down_.insert(e.key);
      } else if (held_.erase(e.key)) {
        went_up_.insert(e.key);
      }
    } else {
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == e.finger; });
      if (e.kind == Event::TouchBegin) {
        // A finger that ended this frame is still listed, so its next touch waits until the
        // following frame has erased the old one.
        if (it != touches_.end() || fingers_begun_or_ended.count(e.finger)) break;
        touches_.push_back({e.finger, TouchPhase::Began, e.position, glm::vec2(0.0f)});
        fingers_begun_or_ended.insert(e.finger);
      } else if (e.kind == Event::TouchMove) {
        if (it != touches_.end()) {
          // A touch that began this frame stays Began even if it moves, so its start is not
          // hidden.
          if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
          // Moves within a frame add up: from x 10 to 13 and then 18 gives a delta of 8.
          it->delta += e.position - it->position;
          it->position = e.position;
        }
      } else {
        // An end for a finger not listed is dropped. It is popped here because continue skips the
        // pop at the bottom of the loop.
        if (it == touches_.end()) {
          queue_.pop_front();
          continue;
        }
        if (fingers_begun_or_ended.count(e.finger)) break;  // began this frame: ends next frame
        it->phase = TouchPhase::Ended;
        fingers_begun_or_ended.insert(e.finger);
      }
    }
    queue_.pop_front();
  }
}

// Queued events go too, and held keys vanish without a key_up() being reported for them.
void Input::clear() {
  queue_.clear();
  held_.clear();
  went_down_.clear();
  went_up_.clear();
  touches_.clear();
  axes_.clear();
}

}  // namespace engine
