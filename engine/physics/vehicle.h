// A drivable car on Bullet's raycast vehicle: wheels are rays under a chassis
// body. The car controller sets engine force, brake and steering per wheel.
#pragma once

#include "engine/handle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btRaycastVehicle;
class btRigidBody;
class btVehicleRaycaster;

namespace engine {

class Rigidbody;
namespace physics_detail {
class WorldCore;
}

// Suspension and tyre settings, shared by the wheels added after they are set.
struct VehicleTuning {
  float suspension_stiffness = 20.0f;
  float suspension_compression = 2.3f;  // damping while the spring shortens
  float suspension_damping = 4.4f;      // damping while it lengthens
  float max_suspension_travel_cm = 50.0f;
  float friction_slip = 1.5f;
  float max_suspension_force = 60000.0f;
  // How much of a wheel's side grip turns into roll of the chassis: 1 as
  // physics has it, 0 none. Small values keep a car upright in hard turns.
  float roll_influence = 0.1f;
};

// One wheel, in the chassis object's own space (forward +z, up +y).
struct WheelSetup {
  glm::vec3 connection{0.0f};            // where the suspension is attached
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  // down the suspension
  glm::vec3 axle{-1.0f, 0.0f, 0.0f};       // so that a positive engine force drives forward
  float suspension_rest = 0.3f;
  float radius = 0.4f;
  bool front = false;
};

class RaycastCar {
 public:
  RaycastCar(physics_detail::WorldCore& core, Rigidbody& chassis);
  ~RaycastCar();
  RaycastCar(const RaycastCar&) = delete;
  RaycastCar& operator=(const RaycastCar&) = delete;

  VehicleTuning tuning;  // read by add_wheel
  int add_wheel(const WheelSetup& wheel);
  int wheel_count() const { return static_cast<int>(wheels_.size()); }

  void set_engine_force(int wheel, float newtons);
  void set_brake(int wheel, float brake);
  void set_steering(int wheel, float radians);
  // The wheel's grip (its tuning's friction_slip), changed while driving:
  // a handbrake turn lets the rear wheels slide.
  void set_friction_slip(int wheel, float slip);

  // While the chassis body is out of the world the car has no Bullet
  // vehicle: reads give rest values, settings are kept for its return.
  bool attached() const { return vehicle_ != nullptr; }
  Rigidbody* chassis() const;
  float forward_speed() const;  // m/s along the chassis forward axis
  bool wheel_on_ground(int wheel) const;
  // How far the wheel's spring is out, metres (its rest length when in the air or detached).
  float wheel_suspension_length(int wheel) const;
  // 1 while the tyre grips, down towards 0 as it slides.
  float wheel_grip(int wheel) const;
  glm::vec3 wheel_position(int wheel) const;
  glm::quat wheel_rotation(int wheel) const;
  btRaycastVehicle* bullet() const { return vehicle_.get(); }

 private:
  friend class physics_detail::WorldCore;
  struct Wheel {
    WheelSetup setup;
    VehicleTuning tuning;
    float engine = 0.0f, brake = 0.0f, steering = 0.0f;
    // What the wheel's drawn pose was last worked out from (the step, the
    // chassis pose, steering, spin, spring): a wheel model reads its position
    // and then its rotation, and the second read need not work it out again.
    std::int64_t shown_step = -1;
    std::array<float, 15> shown_from{};
  };
  void follow_chassis();  // attaches or detaches as the chassis comes and goes
  void refresh_wheel_transform(int wheel) const;
  void attach();
  void detach();
  const Wheel& wheel(int i) const;  // throws std::out_of_range for a wheel the car lacks

  physics_detail::WorldCore& core_;
  Handle chassis_;
  mutable std::vector<Wheel> wheels_;  // mutable: the drawn pose's key
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  btRigidBody* body_ = nullptr;  // the chassis' Bullet body while attached
};

}  // namespace engine
