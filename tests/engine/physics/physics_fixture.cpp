// The physics test fixture and its contact journal.
#include "tests/engine/physics/physics_fixture.h"

namespace test {

// Collects contact events from the ContactLog components of a scene into one shared list, in call
// order. open() builds the harness and loads the scene, stepping it appends lines, and heard_by()
// filters them by receiver. The list outlives a test, so SetUp() empties it.
std::vector<std::string>& contact_journal() {
  static std::vector<std::string> lines;
  return lines;
}

void ContactLog::note(const char* hook, const engine::Contact& c) {
  last = c;
  contact_journal().push_back(object().name() + ":" + hook + " " + (c.other ? c.other->name() : "?"));
}

void ContactLog::contact_begin(const engine::Contact& c) {
  note("begin", c);
  if (auto* box = object().get<engine::BoxCollider>()) {
    if (trigger_self_on_begin) box->isTrigger = true;
    if (disable_self_on_begin) box->set_enabled(false);
  }
  if (destroy_other_on_begin) scene().destroy(*c.other);
}

void ContactLog::contact_stay(const engine::Contact& c) {
  // An unlogged stay still refreshes `last`, so a quiet listener's latest contact can be checked.
  if (log_stays) note("stay", c);
  else last = c;
}

void PhysicsTest::open(const std::string& objects, double frame_time) {
  content.write("build.json", R"({ "format": 1, "scenes": [] })");
  h = std::make_unique<Harness>(content.path(), frame_time);
  // Registered before loading, because the scene JSON names this type.
  h->engine().types().add<ContactLog>("ContactLog");
  h->load_json(R"({ "format": 1, "objects": )" + objects + " }");
}

std::vector<std::string> PhysicsTest::heard_by(const std::string& name) {
  std::vector<std::string> out;
  // The colon keeps "Goal" from matching "Goal2:begin Box".
  for (const auto& line : journal())
    if (line.rfind(name + ":", 0) == 0) out.push_back(line);
  return out;
}

}  // namespace test
