// Registers the component types of the game shell (menus, progress, results).
#include "shell/shell_types.h"

void register_shell_types(engine::TypeRegistry& /*types*/) {}
