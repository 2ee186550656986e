// The helicopter package's keyboard control panel: eight control keys, held
// or not, reported to every subscriber once per physics step, and the
// package's optional on-screen engine value. Flight controllers subscribe at
// their start and read the report as their keyboard input.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The control keys, numbered as the report lists them.
enum class HelicopterKey { SpeedUp = 0, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight };
inline constexpr int kHelicopterKeyCount = 8;
std::string_view helicopter_key_name(HelicopterKey key);

// What a subscriber of the key report implements.
class HelicopterKeyListener {
 public:
  // The keys held during this physics step, in code order; called also when none is.
  virtual void OnKeyPressed(const std::vector<HelicopterKey>& held) = 0;

 protected:
  ~HelicopterKeyListener() = default;
};

class HelicopterControlPanel : public engine::Component {
 public:
  // Key names as the input reads them ("w", "space", "left shift", "up");
  // any key of an entry counts.
  engine::List<std::string> speedUpKeys{"space"};
  engine::List<std::string> speedDownKeys{"c", "left ctrl"};
  engine::List<std::string> forwardKeys{"w", "up"};
  engine::List<std::string> backKeys{"s", "down"};
  engine::List<std::string> leftKeys{"a", "left"};
  engine::List<std::string> rightKeys{"d", "right"};
  engine::List<std::string> turnLeftKeys{"q"};
  engine::List<std::string> turnRightKeys{"e"};
  // The engine value on screen; may stay empty.
  engine::ComponentRef<engine::Text> engineValueText;

  // A component that implements HelicopterKeyListener; it is reported to
  // until it is destroyed. Subscribing twice reports once.
  void subscribe(engine::Component& listener);
  // The keys held now, in code order.
  std::vector<HelicopterKey> held_keys() const;
  // Writes the engine value text when there is one; says whether there was.
  bool show_engine_value(const std::string& text);

  void fixed_update() override;
  static void describe(engine::TypeBuilder<HelicopterControlPanel>& t);

 private:
  const engine::List<std::string>& keys_of(HelicopterKey key) const;
  std::vector<engine::ComponentRef<engine::Component>> listeners_;
};

// Registers the helicopter package: the control panel, the rotor spinner and the chase camera.
void register_helicopter_types(engine::TypeRegistry& types);

}  // namespace platform
