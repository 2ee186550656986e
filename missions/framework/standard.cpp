// The later missions' dialogue and fade steps, the tag test of arrivals and
// the way out of a car for a hero who drove to the goal.
#include "missions/framework/standard.h"

#include "engine/object.h"
#include "vehicles/enter_exit.h"

namespace mission {

bool has_tag(const engine::Contact& contact, std::string_view tag) {
  return contact.other && contact.other->has_tag(tag);
}

void dialogue(engine::Component& script, const Subtitle& subtitle, std::string_view prefix, std::string_view line,
              std::string_view next, double after) {
  says(subtitle, prefix, line);
  if (!next.empty()) script.schedule(next, after);
}

void leave_car(const ObjectRef& hero) {
  engine::Object* car = hero->parent();
  auto* entry = car ? car->get<CarEntry>() : nullptr;
  if (entry && entry->isPlayerIn) entry->ExitCar();
}

void fade_step(engine::Component& script, std::string_view next, double after) {
  start_fade_out(script);
  script.schedule(next, after);
}

}  // namespace mission
