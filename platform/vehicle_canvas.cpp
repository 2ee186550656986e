// The driving controls: touch, keys and the game controller in one reading.
#include "platform/vehicle_canvas.h"

#include "engine/engine.h"
#include "platform/car_camera.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Merges the touch buttons, the keys and the game controller into one DriveCommand. The *_down and
// *_up handlers only set and clear flags; controls() combines them with the keys and axes as they
// are at the call, and keeps no result. Leaving the car goes another way, as a message to the car
// that the camera follows.
float pressed(bool b) { return b ? 1.0f : 0.0f; }
}  // namespace

bool enter_exit_key_down(engine::Engine& engine) {
  return engine.input().key_down(engine.settings().vehicle_enter_exit_key) || engine.input().key_down("pad y");
}

std::string enter_exit_key_name(engine::Engine& engine) { return engine.settings().vehicle_enter_exit_key; }

DriveCommand VehicleCanvas::controls() const {
  const engine::Input& input = engine().input();
  DriveCommand c;
  const bool touch = live();
  // The strongest source wins rather than the sum: a held key with a half-pulled trigger gives 1,
  // not 1.5. Negative trigger readings count as 0.
  c.throttle = std::max({pressed(input.key("w") || input.key("up") || input.key("pad a")),
                         pressed(touch && gas_), std::max(input.axis("pad righttrigger"), 0.0f)});
  c.brake = std::max({pressed(input.key("s") || input.key("down") || input.key("pad x")),
                      pressed(touch && brake_), std::max(input.axis("pad lefttrigger"), 0.0f)});
  // Left and right held together cancel out.
  float steer = pressed(input.key("d") || input.key("right") || (touch && right_)) -
                pressed(input.key("a") || input.key("left") || (touch && left_));
  const float stick = input.axis("pad leftx");
  // The rest of the travel is stretched so steering starts from 0 at the dead zone's edge: with
  // 0.15, a stick at 0.575 adds 0.425 / 0.85 = 0.5. Keys and stick add up, hence the clamp below.
  if (std::abs(stick) > stickDeadZone)
    steer += (stick - std::copysign(stickDeadZone, stick)) / (1.0f - stickDeadZone);
  c.steer = std::clamp(steer, -1.0f, 1.0f);
  c.handbrake = input.key("space") || input.key("pad b") || (touch && handbrake_);
  return c;
}

void VehicleCanvas::exit_car() {
  engine::Object* car = carCamera->target.try_get();
  if (!car) throw engine::MissingReference("the car camera follows no car");
  engine().send_message(*car, "ExitCar");
}

// A pedal held while the canvas is disabled would otherwise still count as pressed when it is
// shown again.
void VehicleCanvas::on_disable() { gas_ = brake_ = left_ = right_ = handbrake_ = false; }

void VehicleCanvas::describe(engine::TypeBuilder<VehicleCanvas>& t) {
  t.field("carCamera", &VehicleCanvas::carCamera)
      .field("stickDeadZone", &VehicleCanvas::stickDeadZone)
      .handler("gas_down", &VehicleCanvas::gas_down)
      .handler("gas_up", &VehicleCanvas::gas_up)
      .handler("brake_down", &VehicleCanvas::brake_down)
      .handler("brake_up", &VehicleCanvas::brake_up)
      .handler("left_down", &VehicleCanvas::left_down)
      .handler("left_up", &VehicleCanvas::left_up)
      .handler("right_down", &VehicleCanvas::right_down)
      .handler("right_up", &VehicleCanvas::right_up)
      .handler("handbrake_down", &VehicleCanvas::handbrake_down)
      .handler("handbrake_up", &VehicleCanvas::handbrake_up)
      .handler("exit_car", &VehicleCanvas::exit_car);
}

VehicleCanvas* find_vehicle_canvas(const engine::Scene& scene) {
  VehicleCanvas* found = nullptr;
  scene.for_each([&](engine::Object& o) {
    // The first canvas found is kept, though the walk goes on over the other objects.
    if (!found && !o.destroyed()) found = o.get<VehicleCanvas>();
  });
  return found;
}

}  // namespace platform
