// Registers the component types of gunfights, health and extras.
#include "combat/combat_types.h"

void register_combat_types(engine::TypeRegistry& /*types*/) {}
