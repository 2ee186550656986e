// The physics binding on Bullet: registering its components and its world.
#include "engine/physics/physics.h"

#include "engine/engine.h"

namespace engine {

void install_physics(Engine& engine) {
  engine.types().add<Rigidbody>("Rigidbody");
  engine.types().add<BoxCollider>("BoxCollider");
  engine.types().add<CapsuleCollider>("CapsuleCollider");
  engine.add_system_factory([](Scene& scene) { return std::make_unique<PhysicsWorld>(scene); });
}

}  // namespace engine
