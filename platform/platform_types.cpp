// Registers the component types of the platform's stand-ins for bought packages.
#include "platform/platform_types.h"

#include "platform/city.h"
#include "platform/helicopter_panel.h"
#include "platform/hero.h"
#include "platform/minimap.h"

void register_platform_types(engine::TypeRegistry& types) {
  platform::register_hero_types(types);
  platform::register_city_types(types);
  platform::register_minimap_types(types);
  platform::register_helicopter_types(types);
}
