// The car controller: pedals to engine force and brakes through an automatic
// gearbox with reverse, steering that narrows with speed, the handbrake's
// sliding rear, and the weight transfer of a car whose weight sits higher
// than its (deliberately low) centre of mass.
#include "platform/car_controller.h"

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;
constexpr float kGravity = 9.81f;
constexpr float kStandstill = 0.8f;    // m/s below which the brake pedal turns into reverse
constexpr float kHoldBelow = 0.5f;     // m/s below which a car with no pedal pressed is held by its brakes
constexpr float kHandbrakeGrip = 0.6f; // share of the rear grip left with the handbrake pulled
constexpr float kMostTransfer = 12.0f; // m/s^2: a crash is no reason to flip the car over
constexpr float kPedal = 0.05f;

float approach(float from, float to, float step) {
  if (from < to) return std::min(from + step, to);
  return std::max(from - step, to);
}
}  // namespace

void CarController::awake() {
  body_ = object().get<engine::Rigidbody>();
  auto* world = scene().system<engine::PhysicsWorld>();
  if (!body_ || !world) {
    services().log.write("CarController on " + object().path() + " has no Rigidbody to drive");
    return;
  }
  car_ = &world->add_vehicle(*body_);
  build_wheels();
  park();
  if (engineSound.empty()) engineSound = object().get<engine::AudioSource>();
}

void CarController::build_wheels() {
  engine::VehicleTuning& t = car_->tuning;
  t.suspension_stiffness = suspensionStiffness;
  t.suspension_compression = suspensionCompression;
  t.suspension_damping = suspensionDamping;
  t.max_suspension_travel_cm = suspensionRest * 80.0f;
  t.friction_slip = grip;
  t.roll_influence = rollInfluence;
  // The springs carry the car's weight shared over four wheels; the wheels
  // are hung so that their centres stand at wheelRadius when they do.
  const float sag = kGravity / (4.0f * std::max(suspensionStiffness, 1.0f));
  const float y = wheelRadius + suspensionRest - sag;
  const float x = track / 2.0f;
  const glm::vec3 at[4] = {{-x, y, frontAxle}, {x, y, frontAxle}, {-x, y, rearAxle}, {x, y, rearAxle}};
  for (int i = 0; i < 4; ++i) {
    engine::WheelSetup w;
    w.connection = at[i];
    w.suspension_rest = suspensionRest;
    w.radius = wheelRadius;
    w.front = i < 2;
    car_->add_wheel(w);
  }
}

void CarController::on_disable() { park(); }

void CarController::on_destroy() {
  if (auto* world = scene().system<engine::PhysicsWorld>(); world && car_) world->remove_vehicle(*car_);
  car_ = nullptr;
}

void CarController::StartEngine() { engineRunning = true; }

float CarController::forward_speed() const { return car_ ? car_->forward_speed() : 0.0f; }

float CarController::steer_limit(float v) const {
  // maxSteerAngle / (1 + v / v_half), with v_half chosen to give steerAngleAt100 at 100 km/h.
  const float at100 = std::clamp(steerAngleAt100, 0.5f, maxSteerAngle);
  const float v_half = (100.0f / 3.6f) / std::max(maxSteerAngle / at100 - 1.0f, 1e-3f);
  return maxSteerAngle / (1.0f + std::abs(v) / v_half);
}

glm::vec3 CarController::wheel_position(int i) const {
  return car_ ? car_->wheel_position(i) : object().position();
}

glm::quat CarController::wheel_rotation(int i) const {
  return car_ ? car_->wheel_rotation(i) : object().rotation();
}

void CarController::park() {
  // A parked car never reverses: it only brakes.
  reversing_ = false;
  if (!car_) return;
  for (int i = 0; i < car_->wheel_count(); ++i) {
    car_->set_engine_force(i, 0.0f);
    car_->set_brake(i, maxBrakeForce / 4.0f * static_cast<float>(engine::Clock::kFixedStep));
    car_->set_friction_slip(i, grip);
  }
  last_ = {};
}

void CarController::shift(float kmh, const DriveCommand& command) {
  const int n = std::max(gears, 1);
  const float band = topSpeed / static_cast<float>(n);
  float share = 0.0f;  // of the engine's range in the gear it is in
  if (reversing_) {
    gear = -1;
    share = std::abs(kmh) / std::max(reverseSpeed, 1.0f);
  } else if (kmh < 1.0f && command.throttle < kPedal) {
    gear = 0;
  } else {
    gear = std::clamp(static_cast<int>(std::ceil(std::max(kmh, 0.1f) / band)), 1, n);
    share = kmh / (band * static_cast<float>(gear));
  }
  // Standing or slipping, the revs follow the pedal.
  throttle_shown_ = approach(throttle_shown_, std::max(command.throttle, reversing_ ? command.brake : 0.0f), 0.08f);
  share = std::max(std::clamp(share, 0.0f, 1.0f), throttle_shown_ * 0.35f);
  rpm = idleRpm + (maxRpm - idleRpm) * share;
}

void CarController::apply(const DriveCommand& command) {
  last_ = command;
  if (!car_) return;
  const float dt = static_cast<float>(engine::Clock::kFixedStep);
  const float v = car_->forward_speed();
  const float kmh = v * 3.6f;
  speed = kmh;

  // An automatic: the brake pedal of a car that stands drives it backwards,
  // the accelerator of a reversing car that stands drives it forwards.
  const bool ahead = command.throttle > kPedal, back = command.brake > kPedal;
  if (!reversing_ && back && !ahead && std::abs(v) < kStandstill) reversing_ = true;
  else if (reversing_ && ahead && !back && v > -kStandstill) reversing_ = false;
  const float drive = reversing_ ? command.brake : command.throttle;
  const float pedal_brake = reversing_ ? command.throttle : command.brake;
  shift(kmh, command);

  float motor = 0.0f;  // newtons over the driven wheels
  if (engineRunning && drive > kPedal && pedal_brake <= kPedal) {
    if (reversing_) {
      const float r = std::abs(kmh) / std::max(reverseSpeed, 1.0f);
      motor = -drive * maxMotorForce * 0.7f * std::max(0.0f, 1.0f - r * r);
    } else {
      const int g = std::max(gear, 1);
      const float fall = std::pow(std::clamp(kmh / std::max(topSpeed, 1.0f), 0.0f, 1.0f), 4.0f);
      // Lower gears pull harder: the force falls with the gear's share of the top speed.
      const float pull = std::pow(static_cast<float>(g), -0.6f);
      motor = drive * maxMotorForce * pull * (1.0f - fall);
    }
  }
  float braking = 0.0f;  // newtons over the four wheels
  if (pedal_brake > kPedal) braking = maxBrakeForce * pedal_brake;
  else if (motor == 0.0f) braking = std::abs(v) < kHoldBelow && drive <= kPedal ? maxBrakeForce * 0.5f : coastForce;

  const bool front_driven = frontWheelDrive;
  for (int i = 0; i < 4; ++i) {
    const bool rear = i >= 2;
    const bool driven = front_driven != rear;
    float force = driven ? motor / 2.0f : 0.0f;
    float brake = braking / 4.0f;
    if (rear && command.handbrake) {
      force = 0.0f;
      brake = std::max(brake, handbrakeForce / 2.0f);
    }
    // The physics brakes a wheel only while it has no engine force.
    car_->set_engine_force(i, force);
    car_->set_brake(i, force != 0.0f ? 0.0f : brake * dt);
    car_->set_friction_slip(i, rear && command.handbrake ? grip * kHandbrakeGrip : grip);
  }

  const float limit = steer_limit(v);
  const float wanted = std::clamp(command.steer, -1.0f, 1.0f) * limit;
  // The wheels come back to the middle faster than they turn out of it.
  const bool returning = std::abs(wanted) < std::abs(steer_angle_) || wanted * steer_angle_ < 0.0f;
  steer_angle_ = approach(steer_angle_, wanted, steerSpeed * (returning ? 1.8f : 1.0f) * dt);
  steer_angle_ = std::clamp(steer_angle_, -limit, limit);
  car_->set_steering(kFrontLeft, glm::radians(steer_angle_));
  car_->set_steering(kFrontRight, glm::radians(steer_angle_));
  car_->set_steering(kRearLeft, 0.0f);
  car_->set_steering(kRearRight, 0.0f);

  transfer_weight();
}

void CarController::transfer_weight() {
  if (!body_ || !body_->in_world()) return;
  const glm::vec3 v = body_->velocity;
  const float dt = static_cast<float>(engine::Clock::kFixedStep);
  glm::vec3 a = (v - last_velocity_) / dt;
  last_velocity_ = v;
  int grounded = 0;
  for (int i = 0; i < car_->wheel_count(); ++i) grounded += car_->wheel_on_ground(i) ? 1 : 0;
  if (grounded < 2 || weightTransferHeight <= 0.0f) return;
  const glm::vec3 up = object().up();
  a -= up * glm::dot(a, up);  // bumps are the springs' business
  const float size = glm::length(a);
  if (size > kMostTransfer) a *= kMostTransfer / size;
  // The inertial force -m a, acting at the height where the weight sits:
  // nose down under braking, leaning out in a turn.
  body_->add_torque(glm::cross(up * weightTransferHeight, -body_->mass * a));
}

void CarController::fixed_update() {
  if (canControl) {
    if (!canvas_searched_) {
      canvas_ = find_vehicle_canvas(scene());  // the scene's one driving canvas, looked up once
      canvas_searched_ = true;
    }
    const VehicleCanvas* canvas = canvas_.try_get();
    apply(canvas ? canvas->controls() : DriveCommand{});
    controlled_last_step_ = true;
    return;
  }
  // Left by its driver: brakes on, and it stands.
  if (controlled_last_step_) park();
  controlled_last_step_ = false;
  if (body_) last_velocity_ = body_->velocity;
  speed = forward_speed() * 3.6f;
  shift(speed, {});
}

void CarController::update() { follow_sound(); }

void CarController::follow_sound() {
  engine::AudioSource* sound = engineSound.try_get();
  if (!sound) return;
  // Only the car the player drives is heard.
  const bool on = engineRunning && canControl && live();
  if (on && !sound->playing()) sound->play();
  if (!on && sound->playing()) sound->stop();
  const float share = (rpm - idleRpm) / std::max(maxRpm - idleRpm, 1.0f);
  sound->pitch = 0.6f + 1.1f * std::clamp(share, 0.0f, 1.0f);
}

void CarController::describe(engine::TypeBuilder<CarController>& t) {
  t.field("track", &CarController::track)
      .field("frontAxle", &CarController::frontAxle)
      .field("rearAxle", &CarController::rearAxle)
      .field("wheelRadius", &CarController::wheelRadius)
      .field("suspensionRest", &CarController::suspensionRest)
      .field("suspensionStiffness", &CarController::suspensionStiffness)
      .field("suspensionCompression", &CarController::suspensionCompression)
      .field("suspensionDamping", &CarController::suspensionDamping)
      .field("grip", &CarController::grip)
      .field("rollInfluence", &CarController::rollInfluence)
      .field("weightTransferHeight", &CarController::weightTransferHeight)
      .field("maxMotorForce", &CarController::maxMotorForce)
      .field("maxBrakeForce", &CarController::maxBrakeForce)
      .field("handbrakeForce", &CarController::handbrakeForce)
      .field("coastForce", &CarController::coastForce)
      .field("topSpeed", &CarController::topSpeed)
      .field("reverseSpeed", &CarController::reverseSpeed)
      .field("gears", &CarController::gears)
      .field("frontWheelDrive", &CarController::frontWheelDrive)
      .field("idleRpm", &CarController::idleRpm)
      .field("maxRpm", &CarController::maxRpm)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("steerAngleAt100", &CarController::steerAngleAt100)
      .field("steerSpeed", &CarController::steerSpeed)
      .field("engineRunning", &CarController::engineRunning)
      .field("canControl", &CarController::canControl)
      .field("engineSound", &CarController::engineSound)
      .field("speed", &CarController::speed)
      .field("gear", &CarController::gear)
      .field("rpm", &CarController::rpm)
      .handler("StartEngine", &CarController::StartEngine);
}

}  // namespace platform
