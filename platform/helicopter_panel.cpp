// The keyboard control panel and its every-step key report.
#include "platform/helicopter_panel.h"

#include "engine/engine.h"
#include "platform/helicopter_camera.h"
#include "platform/rotor_spinner.h"

#include <algorithm>

namespace platform {

// Turns the keyboard into a list of held control keys and hands it to the subscribed components on
// every fixed step. Subscribers are kept as references, so one that is destroyed simply drops out
// before a later report. The keys are read once per step, which gives all listeners of that step
// the same list. Names, key lists and the report rely on HelicopterKey running from 0 without gaps
// up to kHelicopterKeyCount.
std::string_view helicopter_key_name(HelicopterKey key) {
  static constexpr std::string_view kNames[kHelicopterKeyCount] = {
      "speed up", "speed down", "forward", "back", "left", "right", "turn left", "turn right"};
  return kNames[static_cast<int>(key)];
}

const engine::List<std::string>& HelicopterControlPanel::keys_of(HelicopterKey key) const {
  switch (key) {
    case HelicopterKey::SpeedUp: return speedUpKeys;
    case HelicopterKey::SpeedDown: return speedDownKeys;
    case HelicopterKey::Forward: return forwardKeys;
    case HelicopterKey::Back: return backKeys;
    case HelicopterKey::Left: return leftKeys;
    case HelicopterKey::Right: return rightKeys;
    case HelicopterKey::TurnLeft: return turnLeftKeys;
    // The last key leaves the switch for the return below it, so every path returns a list.
    case HelicopterKey::TurnRight: break;
  }
  return turnRightKeys;
}

void HelicopterControlPanel::subscribe(engine::Component& listener) {
  // Checked here because the report casts to a reference, which would throw for a component of
  // another kind.
  if (!dynamic_cast<HelicopterKeyListener*>(&listener))
    throw engine::ValueError(listener.type_name() + " cannot take the helicopter key report");
  const auto same = [&](const auto& ref) { return ref.handle() == listener.handle(); };
  if (std::none_of(listeners_.begin(), listeners_.end(), same)) listeners_.emplace_back(&listener);
}

std::vector<HelicopterKey> HelicopterControlPanel::held_keys() const {
  const auto& input = engine().input();
  std::vector<HelicopterKey> held;
  for (int i = 0; i < kHelicopterKeyCount; ++i) {
    const auto key = static_cast<HelicopterKey>(i);
    const auto& names = keys_of(key);
    // One held name is enough, and a key is added once even when both of its names are down; an
    // empty list never counts as held.
    if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return input.key(n); })) held.push_back(key);
  }
  return held;
}

bool HelicopterControlPanel::show_engine_value(const std::string& text) {
  engine::Text* shown = engineValueText.try_get();
  if (!shown) return false;
  shown->text = text;
  return true;
}

void HelicopterControlPanel::fixed_update() {
  const std::vector<HelicopterKey> held = held_keys();
  // Destroyed subscribers drop out; a subscription made during the report waits for the next step.
  std::erase_if(listeners_, [](const auto& ref) { return !ref.alive(); });
  // The report walks a copy, since a listener may call subscribe, and growing listeners_ would
  // invalidate the loop's iterators.
  const auto listeners = listeners_;
  for (const auto& ref : listeners) {
    engine::Component* c = ref.try_get();
    // Checked again after the clean-up above, because an earlier listener in this same pass may
    // have destroyed this one.
    if (!c || c->object().destroyed()) continue;
    engine().guarded(c, "OnKeyPressed", [&] { dynamic_cast<HelicopterKeyListener&>(*c).OnKeyPressed(held); });
  }
}

void HelicopterControlPanel::describe(engine::TypeBuilder<HelicopterControlPanel>& t) {
  t.field("speedUpKeys", &HelicopterControlPanel::speedUpKeys)
      .field("speedDownKeys", &HelicopterControlPanel::speedDownKeys)
      .field("forwardKeys", &HelicopterControlPanel::forwardKeys)
      .field("backKeys", &HelicopterControlPanel::backKeys)
      .field("leftKeys", &HelicopterControlPanel::leftKeys)
      .field("rightKeys", &HelicopterControlPanel::rightKeys)
      .field("turnLeftKeys", &HelicopterControlPanel::turnLeftKeys)
      .field("turnRightKeys", &HelicopterControlPanel::turnRightKeys)
      .field("engineValueText", &HelicopterControlPanel::engineValueText);
}

void register_helicopter_types(engine::TypeRegistry& types) {
  types.add<HelicopterControlPanel>("HelicopterControlPanel");
  types.add<RotorSpinner>("RotorSpinner");
  types.add<HelicopterCamera>("HelicopterCamera");
}

}  // namespace platform
