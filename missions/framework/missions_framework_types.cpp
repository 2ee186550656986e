// Registers the component types of the shared mission helpers.
#include "missions/framework/missions_framework_types.h"

#include "missions/framework/effects.h"
#include "missions/framework/route_follower.h"

void register_missions_framework_types(engine::TypeRegistry& types) {
  types.add<mission::RouteFollower>("RouteFollower");
  types.add<mission::Fireball>("Fireball");
  types.add<mission::Flames>("Flames");
  types.add<mission::Smoke>("Smoke");
}
