// Registers the component types of the platform's stand-ins for bought packages.
#include "platform/platform_types.h"

void register_platform_types(engine::TypeRegistry& /*types*/) {}
