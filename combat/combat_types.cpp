// Registers the component types of gunfights, health and extras.
#include "combat/combat_types.h"

#include "combat/arbi_controller.h"
#include "combat/effects.h"
#include "combat/enemy.h"
#include "combat/extras.h"
#include "combat/gun_controls.h"
#include "combat/health.h"
#include "combat/player_gun.h"
#include "combat/runner.h"

// Enemy, health, effect and extras types are added by their own register functions; the remaining
// ones are added here directly. The registered names leave out the combat namespace, so a lookup
// by name must use the bare form.
void register_combat_types(engine::TypeRegistry& types) {
  combat::register_enemy_types(types);
  types.add<combat::FiringFunctionalities>("FiringFunctionalities");
  types.add<combat::ArbiController>("ArbiController");
  types.add<combat::GunControls>("GunControls");
  combat::register_health_types(types);
  combat::register_effect_types(types);
  combat::register_extras_types(types);
  types.add<combat::WayPointRunner>("WayPointRunner");
}
