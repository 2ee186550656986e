// Registers the component types of the twenty missions.
#include "missions/missions_types.h"

void register_missions_types(engine::TypeRegistry& /*types*/) {}
