// The physics binding on Bullet: bodies, colliders, contacts, triggers, rays.
// Game code includes this one header.
#pragma once

#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/world.h"

namespace engine {
class Engine;

// Registers Rigidbody, BoxCollider and CapsuleCollider and gives every scene
// a PhysicsWorld (scene.system<PhysicsWorld>()).
void install_physics(Engine& engine);
}  // namespace engine
