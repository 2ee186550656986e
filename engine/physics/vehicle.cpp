// The raycast car: a Bullet raycast vehicle on a chassis body, built again
// whenever the chassis comes back into the world.
#include "engine/physics/vehicle.h"

#include "engine/physics/bullet_access.h"

#include "engine/object.h"
#include "engine/physics/convert.h"
#include "engine/physics/rays.h"
#include "engine/physics/world_impl.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

// Wheel rays: solid colliders only, never the car's own chassis. Bullet
// casts the wheels one after another within its step, when nothing in the
// world moves: the broadphase is asked once for the box round all of them.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(const physics_detail::WorldCore& core, btDiscreteDynamicsWorld& world,
                 const btCollisionObject* chassis)
      : core_(core), world_(world), chassis_(chassis) {}
  void set_vehicle(const btRaycastVehicle* vehicle) { vehicle_ = vehicle; }

  // Bullet takes a non-null return as a hit and reads `result`; on null, `result` is left as it
  // came. The gathered leaves are tried first, and the full broadphase cast serves rays outside
  // the step or not covered.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    physics_detail::ClosestSolidRay ray(chassis_);
    // The gathered leaves serve only the Bullet step they were gathered in.
    const bool in_step = core_.in_bullet_step();
    // gather() may fail or leave this ray uncovered, so the next line tests again before using the
    // leaves.
    if (in_step && gathered_step_ != core_.steps()) gather();
    if (in_step && gathered_step_ == core_.steps() && wheels_.covers(from, to))
      wheels_.cast(from, to, ray);
    else
      physics_detail::cast_solid_ray(world_, from, to, ray);
    if (!ray.hasHit()) return nullptr;
    // The fraction runs along the ray: from height 1 to height 0, a fraction of 0.25 puts the hit
    // at 0.75.
    result.m_hitPointInWorld = from.lerp(to, ray.m_closestHitFraction);
    result.m_hitNormalInWorld = ray.normal.length2() > 0.0f ? ray.normal.normalized() : btVector3(0.0f, 1.0f, 0.0f);
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
  }

 private:
  // The box round every wheel's ray as Bullet casts it (from the hard point
  // down the wheel's direction, rest length plus radius), a little wider.
  void gather() {
    // Stamped before anything can fail, so a failed gather is not tried again for every wheel of
    // the step.
    gathered_step_ = core_.steps();
    if (!vehicle_ || vehicle_->getNumWheels() == 0) return;
    // An inside-out box: the first point replaces both corners, whatever its coordinates.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle_->getWheelInfo(i);
      const btVector3& from = w.m_raycastInfo.m_hardPointWS;
      // Bullet updates all wheel transforms before the step's first ray, so these hard points are
      // current even for wheels not cast yet. With rest length 0.3 and radius 0.35, the ray is
      // 0.65 long.
      const btVector3 to = from + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      lo.setMin(from), lo.setMin(to);
      hi.setMax(from), hi.setMax(to);
    }
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    wheels_.gather(world_, lo - slack, hi + slack);
  }

  const physics_detail::WorldCore& core_;
  btDiscreteDynamicsWorld& world_;
  const btCollisionObject* chassis_;
  // Null until set_vehicle(), since the vehicle's constructor needs the raycaster first.
  const btRaycastVehicle* vehicle_ = nullptr;
  std::int64_t gathered_step_ = -1;
  physics_detail::RayCandidates wheels_;
};

}  // namespace

// Roll influence has no place in Bullet's tuning struct, so add_wheel() and attach() set it on
// each wheel afterwards.
btRaycastVehicle::btVehicleTuning bullet_tuning(const VehicleTuning& t) {
  btRaycastVehicle::btVehicleTuning b;
  b.m_suspensionStiffness = t.suspension_stiffness;
  b.m_suspensionCompression = t.suspension_compression;
  b.m_suspensionDamping = t.suspension_damping;
  b.m_maxSuspensionTravelCm = t.max_suspension_travel_cm;
  b.m_frictionSlip = t.friction_slip;
  b.m_maxSuspensionForce = t.max_suspension_force;
  return b;
}

using physics_detail::to_bt;
using physics_detail::to_glm;

// The chassis is held by handle and looked up at each use, so chassis() can return null and its
// callers must allow for that.
RaycastCar::RaycastCar(physics_detail::WorldCore& core, Rigidbody& chassis) : core_(core), chassis_(chassis.handle()) {}

RaycastCar::~RaycastCar() { detach(); }

Rigidbody* RaycastCar::chassis() const { return static_cast<Rigidbody*>(Slots::get(chassis_)); }

const RaycastCar::Wheel& RaycastCar::wheel(int i) const {
  if (i < 0 || i >= wheel_count()) throw std::out_of_range("the car has no wheel " + std::to_string(i));
  return wheels_[i];
}

// The wheel takes a copy of the current `tuning`; later changes to `tuning` do not reach it. Both
// lists grow in the same order, so the returned index also names Bullet's wheel.
int RaycastCar::add_wheel(const WheelSetup& setup) {
  wheels_.push_back(Wheel{setup, tuning});
  if (vehicle_) {
    btRaycastVehicle::btVehicleTuning t = bullet_tuning(tuning);
    btWheelInfo& w = vehicle_->addWheel(to_bt(setup.connection), to_bt(setup.direction), to_bt(setup.axle),
                                        setup.suspension_rest, setup.radius, t, setup.front);
    w.m_rollInfluence = tuning.roll_influence;
  }
  return wheel_count() - 1;
}

void RaycastCar::set_engine_force(int i, float newtons) {
  // Called for its range check: a bad index throws before anything is written. The value is then
  // stored even without a vehicle, so that attach() can hand it to the next one.
  wheel(i);
  wheels_[i].engine = newtons;
  if (vehicle_) vehicle_->applyEngineForce(newtons, i);
}

void RaycastCar::set_brake(int i, float brake) {
  wheel(i);
  wheels_[i].brake = brake;
  if (vehicle_) vehicle_->setBrake(brake, i);
}

void RaycastCar::set_steering(int i, float radians) {
  wheel(i);
  wheels_[i].steering = radians;
  if (vehicle_) vehicle_->setSteeringValue(radians, i);
}

void RaycastCar::set_friction_slip(int i, float slip) {
  wheel(i);
  // Changes this wheel's own copy of the tuning, so the other wheels keep their slip and a rebuilt
  // vehicle gets this one back.
  wheels_[i].tuning.friction_slip = slip;
  if (vehicle_) vehicle_->getWheelInfo(i).m_frictionSlip = slip;
}

float RaycastCar::wheel_suspension_length(int i) const {
  const Wheel& w = wheel(i);
  // A wheel in the air, or a car out of the world, reports its suspension at rest length.
  if (!vehicle_ || !vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) return w.setup.suspension_rest;
  return vehicle_->getWheelInfo(i).m_raycastInfo.m_suspensionLength;
}

float RaycastCar::wheel_grip(int i) const {
  wheel(i);
  // Bullet's skid value is 1 at full grip and falls as the wheel slides; without a vehicle the
  // wheel counts as gripping.
  return vehicle_ ? vehicle_->getWheelInfo(i).m_skidInfo : 1.0f;
}

// Converts km/h to m/s: 36 becomes 10. Bullet makes the speed negative when the car rolls
// backwards.
float RaycastCar::forward_speed() const { return vehicle_ ? vehicle_->getCurrentSpeedKmHour() / 3.6f : 0.0f; }

bool RaycastCar::wheel_on_ground(int i) const {
  wheel(i);
  return vehicle_ && vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

glm::vec3 RaycastCar::wheel_position(int i) const {
  const Wheel& w = wheel(i);
  // Without a vehicle this is the mounting point, with no suspension travel. If the chassis is
  // gone too, it stays in chassis coordinates.
  if (!vehicle_) {
    const Rigidbody* body = chassis();
    return body ? glm::vec3(body->object().world_matrix() * glm::vec4(w.setup.connection, 1.0f)) : w.setup.connection;
  }
  refresh_wheel_transform(i);
  return to_glm(vehicle_->getWheelTransformWS(i).getOrigin());
}

glm::quat RaycastCar::wheel_rotation(int i) const {
  wheel(i);
  // Without a vehicle the wheel simply turns with the chassis, showing neither steering nor spin.
  if (!vehicle_) {
    const Rigidbody* body = chassis();
    return body ? body->object().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  refresh_wheel_transform(i);
  return to_glm(vehicle_->getWheelTransformWS(i).getRotation());
}

// Recomputes the wheel's world pose only when the step count or one of its inputs has changed, so
// reading position and then rotation costs one update. Needs a live vehicle_ and body_.
void RaycastCar::refresh_wheel_transform(int i) const {
  // Bullet's transform update also clears the wheel's ground contact, which
  // the last step found and later reads (wheel_on_ground) still want.
  btWheelInfo& info = vehicle_->getWheelInfo(i);
  // The same inputs give the same pose to the bit: compare them bit for bit.
  std::array<float, 15> from;
  // Slots 0 to 8 hold the basis row by row (row 2, column 1 goes to 7), 9 to 11 the origin, 12 to
  // 14 the wheel's own state.
  const btTransform& chassis = body_->getCenterOfMassTransform();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) from[r * 3 + c] = chassis.getBasis()[r][c];
  for (int k = 0; k < 3; ++k) from[9 + k] = chassis.getOrigin()[k];
  from[12] = info.m_steering;
  from[13] = info.m_rotation;
  from[14] = info.m_raycastInfo.m_suspensionLength;
  Wheel& w = wheels_[i];
  if (w.shown_step == core_.steps() && std::memcmp(from.data(), w.shown_from.data(), sizeof(from)) == 0) return;
  const bool contact = info.m_raycastInfo.m_isInContact;
  vehicle_->updateWheelTransform(i, true);
  info.m_raycastInfo.m_isInContact = contact;
  w.shown_step = core_.steps();
  w.shown_from = from;
}

// Brings the vehicle in line with the chassis: kept while the same rigid body is in the world and
// dynamic, rebuilt when that body is a different one, dropped otherwise.
void RaycastCar::follow_chassis() {
  const Rigidbody* body = chassis();
  const physics_detail::Side* side = body ? physics_detail::WorldCore::chassis_side(*body) : nullptr;
  const bool wanted = side && side->in_world && side->dynamic();
  if (wanted && body_ == side->rigid()) return;
  detach();
  if (wanted) attach();
}

// Relies on follow_chassis() having found the chassis in the world and having detached the old
// vehicle.
void RaycastCar::attach() {
  physics_detail::Side* side = physics_detail::WorldCore::chassis_side(*chassis());
  body_ = side->rigid();
  // The flag keeps the sweep off whenever apply_body_params() runs again; the threshold set next
  // turns it off at once.
  side->chassis = true;
  body_->setCcdMotionThreshold(0.0f);
  // Raycaster and vehicle need each other: the vehicle is built on the raw raycaster pointer, then
  // passed back to it. raycaster_ keeps ownership and must outlive the vehicle.
  auto raycaster = std::make_unique<WheelRaycaster>(core_, core_.bullet(), body_);
  vehicle_ = std::make_unique<btRaycastVehicle>(bullet_tuning(tuning), body_, raycaster.get());
  raycaster->set_vehicle(vehicle_.get());
  raycaster_ = std::move(raycaster);
  vehicle_->setCoordinateSystem(0, 1, 2);  // right +x, up +y, forward +z
  // Replays the stored wheels in order, which keeps the indices equal, and restores engine force,
  // brake and steering from before the chassis left.
  for (int i = 0; i < wheel_count(); ++i) {
    Wheel& w = wheels_[i];
    w.shown_step = -1;  // a new Bullet wheel holds no drawn pose yet
    btRaycastVehicle::btVehicleTuning t = bullet_tuning(w.tuning);
    const WheelSetup& s = w.setup;
    btWheelInfo& info =
        vehicle_->addWheel(to_bt(s.connection), to_bt(s.direction), to_bt(s.axle), s.suspension_rest, s.radius, t, s.front);
    info.m_rollInfluence = w.tuning.roll_influence;
    vehicle_->applyEngineForce(w.engine, i);
    vehicle_->setBrake(w.brake, i);
    vehicle_->setSteeringValue(w.steering, i);
  }
  // Registered last, so the world gets a vehicle that already has its wheels.
  core_.bullet().addAction(vehicle_.get());
}

// The world holds a bare pointer to the vehicle, so the action goes first, then the vehicle, then
// the raycaster it uses. wheels_ stays for the next attach(), and a second call does nothing.
void RaycastCar::detach() {
  if (!vehicle_) return;
  core_.bullet().removeAction(vehicle_.get());
  vehicle_.reset();
  raycaster_.reset();
  body_ = nullptr;
}

}  // namespace engine
