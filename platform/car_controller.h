// The car controller: our stand-in for a bought vehicle physics package's
// car. A chassis body on four raycast wheels, an engine with an automatic
// gearbox, brakes, reverse, speed-sensitive steering and a handbrake, driven
// by the driving controls while the player may control it, or by a route
// driver. Its engine hums at a pitch that follows the revs.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/vehicle_canvas.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class AudioSource;
class RaycastCar;
class Rigidbody;
}  // namespace engine

namespace platform {

// On a car's root object, beside its Rigidbody and the chassis colliders.
// The object's origin is where the car touches the ground, between its
// wheels; forward is +z. The body's centre of mass is that origin, low, so
// the car never tips; `weightTransferHeight` brings back the pitch and
// roll a real car shows under braking, acceleration and cornering.
class CarController : public engine::Component {
 public:
  // Wheels, in the car's frame: centres at (±track/2, wheelRadius, frontAxle
  // or rearAxle) when the car stands on its springs.
  float track = 1.6f;
  float frontAxle = 1.35f;
  float rearAxle = -1.35f;
  float wheelRadius = 0.36f;
  // Springs: stiffness per unit of mass, so a heavier car sits the same.
  float suspensionRest = 0.3f;
  float suspensionStiffness = 30.0f;
  float suspensionCompression = 2.8f;
  float suspensionDamping = 4.0f;
  float grip = 1.2f;             // tyre friction
  float rollInfluence = 0.05f;
  float weightTransferHeight = 0.45f;  // metres: where the car's weight acts in a turn or a stop

  // Engine, gearbox and brakes.
  float maxMotorForce = 7000.0f;  // newtons at the driven wheels in first gear
  float maxBrakeForce = 15000.0f; // newtons over the four wheels
  float handbrakeForce = 9000.0f; // newtons on the rear wheels
  float coastForce = 1800.0f;     // engine braking and rolling, with no pedal pressed
  float topSpeed = 180.0f;        // km/h
  float reverseSpeed = 28.0f;     // km/h
  int gears = 5;
  bool frontWheelDrive = false;
  float idleRpm = 900.0f;
  float maxRpm = 6500.0f;

  // Steering: the full angle at a standstill, the angle left at 100 km/h,
  // and how fast the wheels turn (degrees a second).
  float maxSteerAngle = 34.0f;
  float steerAngleAt100 = 8.0f;
  float steerSpeed = 110.0f;

  bool engineRunning = false;  // off: no drive force
  bool canControl = false;     // false: the driving controls are ignored
  engine::ComponentRef<engine::AudioSource> engineSound;  // empty: the car's own AudioSource, if any

  // Read-only state for the dashboard, tests and the console.
  float speed = 0.0f;  // km/h along the car's forward axis, negative backwards
  int gear = 0;        // -1 reverse, 0 neutral, 1 ... gears
  float rpm = 0.0f;

  // The message "StartEngine".
  void StartEngine();
  // One physics step of driving (the controls, or a route driver's wishes).
  // Works while the component is disabled: a route driver drives through it.
  void apply(const DriveCommand& command);
  // Brakes held, no drive: the car stands where it is.
  void park();

  engine::RaycastCar* car() const { return car_; }
  // Wheel poses for the wheel models, in the order front left, front right,
  // rear left, rear right.
  glm::vec3 wheel_position(int wheel) const;
  glm::quat wheel_rotation(int wheel) const;
  float forward_speed() const;  // m/s
  // The steering limit at a speed (m/s), degrees.
  float steer_limit(float metres_per_second) const;
  float wheel_base() const { return frontAxle - rearAxle; }

  void awake() override;
  void on_disable() override;
  void on_destroy() override;
  void fixed_update() override;
  void update() override;
  static void describe(engine::TypeBuilder<CarController>& t);

 private:
  void build_wheels();
  void shift(float kmh, const DriveCommand& command);
  void transfer_weight();
  void follow_sound();

  engine::Rigidbody* body_ = nullptr;
  engine::RaycastCar* car_ = nullptr;
  engine::ComponentRef<VehicleCanvas> canvas_;
  bool canvas_searched_ = false;
  DriveCommand last_{};
  bool reversing_ = false;
  bool controlled_last_step_ = false;
  float steer_angle_ = 0.0f;  // degrees, as the wheels stand
  glm::vec3 last_velocity_{0.0f};
  float throttle_shown_ = 0.0f;  // the pedal as the revs show it
};

}  // namespace platform
