// Direct access to the Bullet objects behind the physics world, for code in
// the platform that builds on Bullet itself (vehicles). Everything else uses
// the glm interfaces of world.h, body.h and colliders.h.
#pragma once

#include "engine/physics/body.h"
#include "engine/physics/vehicle.h"
#include "engine/physics/world.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

namespace engine {

btDiscreteDynamicsWorld& dynamics_world(PhysicsWorld& world);
// The body's Bullet body; null while it is not in the world.
btRigidBody* bullet_body(const Rigidbody& body);

// A car's tuning as Bullet's vehicle takes it.
btRaycastVehicle::btVehicleTuning bullet_tuning(const VehicleTuning& tuning);

}  // namespace engine
