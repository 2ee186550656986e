// Physics tests: inline scenes stepped one physics step per frame, and a
// component that writes every contact it hears to a journal.
#pragma once

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "tests/support/harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

std::vector<std::string>& contact_journal();

// Writes "Receiver:hook Other" lines; can act on a contact as game scripts do.
class ContactLog : public engine::Component {
 public:
  bool trigger_self_on_begin = false;  // switches its object's BoxCollider to a trigger
  bool disable_self_on_begin = false;  // switches its object's BoxCollider off
  bool destroy_other_on_begin = false;
  bool log_stays = true;
  engine::Contact last;

  void contact_begin(const engine::Contact& c) override;
  void contact_stay(const engine::Contact& c) override;
  void contact_end(const engine::Contact& c) override { note("end", c); }
  void trigger_enter(const engine::Contact& c) override { note("trigger", c); }

  static void describe(engine::TypeBuilder<ContactLog>& t) {
    t.field("trigger_self_on_begin", &ContactLog::trigger_self_on_begin)
        .field("disable_self_on_begin", &ContactLog::disable_self_on_begin)
        .field("destroy_other_on_begin", &ContactLog::destroy_other_on_begin)
        .field("log_stays", &ContactLog::log_stays);
  }

 private:
  void note(const char* hook, const engine::Contact& c);
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { contact_journal().clear(); }

  // Opens a scene of these objects (a JSON list); one frame is one physics
  // step unless another frame time is given.
  void open(const std::string& objects, double frame_time = engine::Clock::kFixedStep);
  engine::Object& object(const std::string& path) { return h->object(path); }
  engine::Rigidbody& body(const std::string& path) { return h->component<engine::Rigidbody>(path); }
  engine::PhysicsWorld& world() { return *h->scene().system<engine::PhysicsWorld>(); }
  const std::vector<std::string>& journal() { return contact_journal(); }
  // Journal lines received by one object.
  std::vector<std::string> heard_by(const std::string& name);

  static std::string ground() {
    return R"({ "name": "Ground", "position": [0, -0.5, 0], "components": [
      { "type": "BoxCollider", "size": [40, 1, 40] }, { "type": "ContactLog", "log_stays": false } ] })";
  }
  // A 1 m box with a body; `extra` adds fields to the Rigidbody.
  static std::string box(const std::string& name, const std::string& position, const std::string& extra = "") {
    return R"({ "name": ")" + name + R"(", "position": )" + position +
           R"(, "components": [ { "type": "Rigidbody")" + (extra.empty() ? "" : ", " + extra) +
           R"( }, { "type": "BoxCollider" }, { "type": "ContactLog" } ] })";
  }

  ContentDir content;
  std::unique_ptr<Harness> h;
};

}  // namespace test
