// The driving controls: the canvas of touch pedals and buttons shown while
// the hero drives, read together with the keyboard and a game controller
// into one set of pedal, steering and handbrake values, and the vehicle
// package's enter/exit key.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <string>

namespace engine {
class Engine;
}

namespace platform {

class CarCamera;

// What the driver asks of the car at one moment.
struct DriveCommand {
  float throttle = 0.0f;  // 0 .. 1, the accelerator
  float brake = 0.0f;     // 0 .. 1, the brake, which reverses a car that stands
  float steer = 0.0f;     // -1 full left .. 1 full right
  bool handbrake = false;
};

// The enter/exit key of the settings (or the game controller's Y button)
// went down this frame.
bool enter_exit_key_down(engine::Engine& engine);
// The key's name as a prompt shows it ("f").
std::string enter_exit_key_name(engine::Engine& engine);

// On the driving-controls canvas object. Its buttons call the *_down and
// *_up handlers from their pointer-down and pointer-up bindings; the exit
// button calls exit_car. Keys: W A S D or the arrows, space for the
// handbrake. Game controller: right trigger (or A) accelerates, left trigger
// (or X) brakes, the left stick steers, B is the handbrake.
class VehicleCanvas : public engine::Component {
 public:
  engine::ComponentRef<CarCamera> carCamera;  // whose car the exit button leaves
  float stickDeadZone = 0.15f;

  // The controls now: touch while the canvas is shown, keys and the game
  // controller always (a car entered by key has the canvas hidden).
  DriveCommand controls() const;

  void gas_down() { gas_ = true; }
  void gas_up() { gas_ = false; }
  void brake_down() { brake_ = true; }
  void brake_up() { brake_ = false; }
  void left_down() { left_ = true; }
  void left_up() { left_ = false; }
  void right_down() { right_ = true; }
  void right_up() { right_ = false; }
  void handbrake_down() { handbrake_ = true; }
  void handbrake_up() { handbrake_ = false; }
  // Sends "ExitCar" to the car the car camera follows: the one the hero sits in.
  void exit_car();

  void on_disable() override;  // fingers lifted with the canvas
  static void describe(engine::TypeBuilder<VehicleCanvas>& t);

 private:
  bool gas_ = false, brake_ = false, left_ = false, right_ = false, handbrake_ = false;
};

// The scene's first VehicleCanvas, shown or not; null when it has none.
VehicleCanvas* find_vehicle_canvas(const engine::Scene& scene);

}  // namespace platform
