// The physics binding on Bullet.
#include "engine/physics/physics.h"

namespace engine {
void install_physics(Engine& /*engine*/) {}
}  // namespace engine
