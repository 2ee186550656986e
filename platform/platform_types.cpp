// Registers the component types of the platform's stand-ins for bought packages.
#include "platform/platform_types.h"

#include "platform/car_camera.h"
#include "platform/car_controller.h"
#include "platform/car_wheels.h"
#include "platform/city.h"
#include "platform/dashboard.h"
#include "platform/helicopter_panel.h"
#include "platform/hero.h"
#include "platform/message_line.h"
#include "platform/minimap.h"
#include "platform/shown_with.h"
#include "platform/objective.h"
#include "platform/route_driver.h"
#include "platform/sounds.h"
#include "platform/vehicle_canvas.h"

// Makes the component types known to the registry the caller passes in. Some headers bring a
// register function that adds their own types, as the sounds header does for its two; the rest are
// added here one by one, each under the string given beside it.
void register_platform_types(engine::TypeRegistry& types) {
  platform::register_hero_types(types);
  platform::register_city_types(types);
  platform::register_minimap_types(types);
  platform::register_objective_types(types);
  platform::register_message_types(types);
  platform::register_sound_types(types);
  platform::register_helicopter_types(types);
  // The vehicle package.
  types.add<platform::CarController>("CarController");
  types.add<platform::CarCamera>("CarCamera");
  types.add<platform::CarWheels>("CarWheels");
  types.add<platform::Dashboard>("Dashboard");
  types.add<platform::VehicleCanvas>("VehicleCanvas");
  // Its header declares no register function, so the type is added here directly.
  types.add<platform::ShownWith>("ShownWith");
  types.add<platform::RouteDriver>("RouteDriver");
}
