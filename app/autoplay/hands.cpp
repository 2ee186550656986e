// The controls, given as console commands.
#include "app/autoplay/hands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace autoplay {

namespace {
constexpr float kSteps = 20.0f;  // a stick moves in twentieths of its travel
}

// Every command goes through here. The count rises even for a refused one, and success means that
// the answer begins with "ok".
bool Hands::give(const std::string& line) {
  ++given_;
  last_ = console_.execute(line);
  return last_.rfind("ok", 0) == 0;
}

void Hands::axis(const std::string& name, float value) {
  // 0.37 becomes step 7 and is sent as 0.35; a following 0.36 is step 7 again and sends nothing,
  // so this can be called each frame.
  const int step = static_cast<int>(std::lround(std::clamp(value, -1.0f, 1.0f) * kSteps));
  auto it = axes_.find(name);
  if (it != axes_.end() && it->second == step) return;
  if (it == axes_.end() && step == 0) return;  // never touched: already at rest
  axes_[name] = step;
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(step) / kSteps);
  give("axis " + name + " " + text);
}

void Hands::stick(float x, float forward) {
  // The stick's y axis points down the screen.
  axis("pad leftx", x);
  axis("pad lefty", -forward);
}

void Hands::pedals(float throttle, float brake, float steer) {
  axis("pad righttrigger", throttle);
  axis("pad lefttrigger", brake);
  // The same axis as in stick, so whichever of the two is called last sets it.
  axis("pad leftx", steer);
}

void Hands::hold(const std::string& key, bool down) {
  if (down == (held_.count(key) > 0)) return;
  if (down) held_.insert(key);
  else held_.erase(key);
  give(std::string("key ") + (down ? "down " : "up ") + key);
}

void Hands::tap(const std::string& key) {
  // The key no longer counts as held, so release sends nothing for it and a later hold sends a
  // fresh down.
  held_.erase(key);
  give("key tap " + key);
}

// Buttons and fingers are not noted in held_, so release leaves them alone; whoever calls down or
// touch_begin must lift them again, as Gunner::hold_fire does.
bool Hands::press(const std::string& path) { return give("press " + path); }
bool Hands::down(const std::string& path) { return give("down " + path); }
bool Hands::up(const std::string& path) { return give("up " + path); }

namespace {
std::string at_text(glm::vec2 p) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}
}  // namespace

void Hands::touch_begin(int finger, glm::vec2 at) { give("touch begin " + std::to_string(finger) + " " + at_text(at)); }
void Hands::touch_move(int finger, glm::vec2 at) { give("touch move " + std::to_string(finger) + " " + at_text(at)); }
void Hands::touch_end(int finger) { give("touch end " + std::to_string(finger)); }

void Hands::release() {
  for (auto& [name, step] : axes_)
    if (step != 0) {
      step = 0;
      give("axis " + name + " 0");
    }
  // A copy, because hold erases from held_, and looping over held_ itself would leave the loop on
  // an erased entry.
  const std::set<std::string> keys = held_;
  for (const std::string& key : keys) hold(key, false);
}

}  // namespace autoplay
