// The physics binding on Bullet: bodies, colliders, contacts, triggers, rays.
#pragma once

namespace engine {
class Engine;

// Registers the physics component types and gives every scene a physics world.
void install_physics(Engine& engine);
}  // namespace engine
