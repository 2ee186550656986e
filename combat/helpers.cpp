// Template copies at a transform, and the bullets' push.
#include "combat/helpers.h"

#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace combat {

engine::Object& spawn(engine::Component& caller, const engine::Template& tpl, const engine::Object& at) {
  return caller.scene().instantiate(tpl, at.position(), at.rotation());
}

void push(engine::Object& bullet, const glm::vec3& force) {
  auto* body = bullet.get<engine::Rigidbody>();
  if (!body) throw engine::MissingReference("the bullet " + bullet.path() + " has no Rigidbody to push");
  body->add_force(force);
}

}  // namespace combat
