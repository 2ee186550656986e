// The wheel spin and the three tables of halt rules.
#include "vehicles/traffic.h"

#include "engine/engine.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace {

// Two chains: "traffic" ... "traffic15" round the ring and "traf1" ...
// "traf10" round the inner ring, each car halting behind the one before it.
constexpr TrafficRule kTwoRoutes[] = {
    {"Traffic 1", "Player", 1.0, true},
    {"traffic2", "traffic", 1.0},    {"traffic3", "traffic2", 1.5},   {"traffic4", "traffic3", 2.0},
    {"traffic5", "traffic4", 2.5},   {"traffic6", "traffic5", 3.0},   {"traffic7", "traffic6", 3.5},
    {"traffic8", "traffic7", 3.6},   {"traffic9", "traffic8", 3.7},   {"traffic10", "traffic9", 3.8},
    {"traffic11", "traffic10", 3.9}, {"traffic12", "traffic11", 3.5}, {"traffic13", "traffic12", 3.5},
    {"traffic14", "traffic13", 3.6}, {"traffic15", "traffic14", 3.5}, {"traffic", "traffic15", 3.5},
    {"traf2", "traf1", 1.0},         {"traf3", "traf2", 1.2},         {"traf4", "traf3", 2.0},
    {"traf5", "traf4", 2.5},         {"traf6", "traf5", 3.0},         {"traf7", "traf6", 3.5},
    {"traf8", "traf7", 4.0},         {"traf9", "traf8", 4.5},         {"traf10", "traf9", 4.0},
    {"traf1", "traf10", 4.5},
};

// A closed ring of ten: "traffic2" halts behind "traffic", and the last row makes "traffic" halt
// behind "traffic10", so no car on the route lacks a car ahead.
constexpr TrafficRule kOneRoute[] = {
    {"Traffic 1", "Player", 1.0, true},
    {"traffic2", "traffic", 1.0},  {"traffic3", "traffic2", 1.5}, {"traffic4", "traffic3", 2.0},
    {"traffic5", "traffic4", 2.5}, {"traffic6", "traffic5", 3.0}, {"traffic7", "traffic6", 3.5},
    {"traffic8", "traffic7", 3.5}, {"traffic9", "traffic8", 3.5}, {"traffic10", "traffic9", 3.5},
    {"traffic", "traffic10", 3.5},
};

// With the same tag on both sides, the rule matches from either car's point of view.
constexpr TrafficRule kAllTraffic[] = {{"traffic", "traffic", 5.0}};

}  // namespace

void Traffic::update() {
  // With the default fields, a delta of 0.02 gives 1 * 360 * 0.02 = 7.2 degrees, converted to
  // radians for angleAxis.
  const float turn = glm::radians(speed * wheel_rotation_speed * static_cast<float>(engine().clock().delta()));
  const glm::quat spin = glm::angleAxis(turn, glm::vec3(1.0f, 0.0f, 0.0f));
  // The spin is multiplied on the right so that it turns about the wheel's own x axis; on the left
  // it would turn about the parent's. The list needs at least four entries.
  for (int i = 0; i < 4; ++i) wheels[i]->set_local_rotation(wheels[i]->local_rotation() * spin);
}

void Traffic::describe(engine::TypeBuilder<Traffic>& t) {
  t.field("speed", &Traffic::speed)
      .field("wheel_rotation_speed", &Traffic::wheel_rotation_speed)
      .field("wheels", &Traffic::wheels);
}

// Tests the other car's tag first, then this car's identity. In the two-route table, "traffic5"
// touching "traffic4" gets the 2.5 row, while "traffic4" touching "traffic5" gets null, so only
// the car behind halts. The result points into a static table and stays valid.
const TrafficRule* TrafficRules::match(const engine::Object& other) const {
  const engine::Object& self = object();
  for (const TrafficRule& r : rules()) {
    if (!other.has_tag(r.ahead)) continue;
    if (r.by_name ? self.name() == r.own : self.has_tag(r.own)) return &r;
  }
  return nullptr;
}

// Reached only when spins() is true, so cars using TrafficToTraffic need no Traffic component,
// while the others must carry one on the same object.
void TrafficRules::set_traffic(bool on) {
  auto* traffic = object().get<Traffic>();
  if (!traffic) throw engine::MissingReference("no Traffic on " + object().path());
  traffic->set_enabled(on);
}

// Runs on contact begin and on each stay, so it sets states instead of toggling them, and
// repeating it leaves the car halted.
void TrafficRules::halt_if_matching(const engine::Contact& c) {
  if (!c.other || !match(*c.other)) return;
  ai()->set_active(false);
  if (spins()) set_traffic(false);
}

// The delay comes from the matching row: "traffic9" leaving "traffic8" waits 3.7 s on two routes
// but 3.5 s on one. A contact that matches no row schedules nothing.
void TrafficRules::contact_end(const engine::Contact& c) {
  // Never cancelled: touching again before it runs, the car drives on when it
  // runs and the next step of the new contact halts it again.
  if (const TrafficRule* r = c.other ? match(*c.other) : nullptr) schedule("resume", r->delay);
}

// Undoes both halves of halt_if_matching under the same spins() condition, so the two must change
// together.
void TrafficRules::resume() {
  ai()->set_active(true);
  if (spins()) set_traffic(true);
}

std::span<const TrafficRule> TrafficColissions::rules() const { return kTwoRoutes; }
std::span<const TrafficRule> TrafficColissions2::rules() const { return kOneRoute; }
std::span<const TrafficRule> TrafficToTraffic::rules() const { return kAllTraffic; }

// The name "resume" must equal the one contact_end schedules. The cast turns the base-class member
// pointer into one of the described type.
void TrafficColissions::describe(engine::TypeBuilder<TrafficColissions>& t) {
  t.field("AIcomponent", &TrafficColissions::AIcomponent).step("resume", static_cast<void (TrafficColissions::*)()>(&TrafficRules::resume));
}
void TrafficColissions2::describe(engine::TypeBuilder<TrafficColissions2>& t) {
  t.field("AIcomponent", &TrafficColissions2::AIcomponent).step("resume", static_cast<void (TrafficColissions2::*)()>(&TrafficRules::resume));
}
void TrafficToTraffic::describe(engine::TypeBuilder<TrafficToTraffic>& t) {
  t.field("AIComponent", &TrafficToTraffic::AIComponent).step("resume", static_cast<void (TrafficToTraffic::*)()>(&TrafficRules::resume));
}
