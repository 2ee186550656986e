// Registers the component types of the shared mission helpers.
#include "missions/framework/missions_framework_types.h"

void register_missions_framework_types(engine::TypeRegistry& /*types*/) {}
