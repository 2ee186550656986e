// The physics world's own contact test for a capsule against a box (in
// place of Bullet's general convex one), for any Bullet dispatcher.
#pragma once

class btCollisionDispatcher;

namespace engine::physics_detail {

void use_capsule_box(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
