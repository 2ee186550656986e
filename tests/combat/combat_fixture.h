// Gunfights on the real mission scene: the hero out on the airport's apron
// (open, flat ground far from every mission's goals), gunmen and pickups
// copied in from their prefabs, bullets sent as a gun would send them, and a
// tally of the short-lived objects each shot leaves.
#pragma once

#include "combat/arbi_controller.h"
#include "combat/enemy.h"
#include "combat/health.h"
#include "combat/player_gun.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/physics/physics.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace test {

constexpr const char* kHero = "/3rdPersonController";
constexpr const char* kRig = "/3rdPersonController/FPSControler";
constexpr const char* kLock = "/HUD/Controls/AimButton/Lock";
constexpr const char* kUnlock = "/HUD/Controls/AimButton/Unlock";
constexpr const char* kFire = "/HUD/Controls/FireButton";

// Counts the root objects of one name (bullets, flashes, blood) that have
// been seen alive, each once, and how many are alive now.
class Tally {
 public:
  explicit Tally(std::string name) : name_(std::move(name)) {}
  // Call once a frame; returns how many new ones appeared.
  int look(engine::Scene& scene) {
    int fresh = 0;
    alive_ = 0;
    for (const auto& o : scene.roots()) {
      if (o->name() != name_ || o->destroyed()) continue;
      ++alive_;
      if (seen_.insert(key(*o)).second) ++fresh;
    }
    total_ += fresh;
    return fresh;
  }
  int total() const { return total_; }
  int alive() const { return alive_; }

 private:
  static std::uint64_t key(const engine::Object& o) {
    return (std::uint64_t(o.handle().index) << 32) | o.handle().generation;
  }
  std::string name_;
  int alive_ = 0;
  std::set<std::uint64_t> seen_;
  int total_ = 0;
};

class CombatTest : public testing::Test {
 protected:
  static constexpr glm::vec3 kApron{175.0f, 0.0f, -402.5f};

  // "Scene1" on mission 1 (which waits on its own meeting point, far from
  // here), the hero on the apron facing north, and the armed-mode button
  // usable, as a mission where shooting starts would make it.
  void SetUp() override {
    h.set_store("Levelnumber", 0);
    h.load("Scene1");
    h.frames(2);
    hero().set_position(kApron + glm::vec3(0, 0.05f, 0));
    hero().set_rotation(engine::quat_from_euler({0, 0, 0}));
    h.run(0.5);
    h.component<engine::Button>(kLock).interactable = true;
  }

  engine::Object& hero() { return h.object(kHero); }
  combat::HealthCount& health() { return h.component<combat::HealthCount>(kHero); }
  combat::ArbiController& arbi() { return h.component<combat::ArbiController>(kHero); }
  combat::FiringFunctionalities& gun() { return h.component<combat::FiringFunctionalities>(kRig); }
  engine::Animator& animator(const std::string& path) { return h.component<engine::Animator>(path); }

  // A copy of a prefab on the apron, `offset` from its middle, turned `yaw` degrees.
  engine::Object& place(const std::string& prefab, glm::vec3 offset, float yaw = 0.0f) {
    return h.scene().instantiate(engine::Template(prefab), kApron + offset, engine::quat_from_euler({0, yaw, 0}));
  }

  // A bullet from `template_name` sent as a gun sends it: `distance` metres
  // from the target's chest, flying at it, pushed once with `force`.
  engine::Object& shoot_at(const engine::Object& target, const std::string& template_name, float force,
                           float distance = 3.0f, float height = 1.2f) {
    const glm::vec3 chest = target.position() + glm::vec3(0, height, 0);
    const glm::vec3 from = chest + glm::vec3(0, 0, distance);
    engine::Object& b = h.scene().instantiate(engine::Template(template_name), from, engine::quat_from_euler({0, 180, 0}));
    b.get<engine::Rigidbody>()->add_force(force * b.forward());
    return b;
  }

  // Raises the gun with the GUN button and waits for the aiming view.
  void raise_gun() {
    ASSERT_EQ(h.cmd(std::string("press ") + kLock), "ok");
    h.run(1.7);
    ASSERT_TRUE(h.active(kRig));
  }

  void cmd(const std::string& line) {
    const std::string answer = h.cmd(line);
    ASSERT_EQ(answer.rfind("ok", 0), 0u) << line << " -> " << answer;
  }
  double now() { return h.engine().scene_time(); }

  Harness h;
};

}  // namespace test
