// How the physics world sets up Bullet beyond its defaults, for any Bullet
// world (the benches give it to bare Bullet too).
#pragma once

class btCollisionDispatcher;
class btDbvtBroadphase;

namespace engine::physics_detail {

// Its own contact test for a capsule against a box (capsule_box.cpp), in
// place of Bullet's general convex one.
void use_capsule_box(btCollisionDispatcher& dispatcher);

// Both, and a broadphase whose moving boxes reach a little ahead along their motion.
void set_up_bullet(btCollisionDispatcher& dispatcher, btDbvtBroadphase& broadphase);

}  // namespace engine::physics_detail
