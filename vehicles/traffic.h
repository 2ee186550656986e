// Traffic: the wheel spin of a traffic car, and the contact rules that halt
// a car while it touches the car ahead of it on its route (or, for the car
// named "Traffic 1", the player) and let it drive on after a delay fixed
// per car. A car halts by hiding its AI object, the route driver.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <span>
#include <string_view>

// Turns the wheel models about their own x axes at a rate set in the scene.
class Traffic : public engine::Component {
 public:
  float speed = 1.0f;
  float wheel_rotation_speed = 360.0f;
  engine::List<engine::ObjectRef> wheels;  // entries 0 ... 3

  void update() override;
  static void describe(engine::TypeBuilder<Traffic>& t);
};

// One halt rule: a car whose tag is `own` halts while it touches a car
// tagged `ahead`, and drives on `delay` seconds after the contact ends. The
// player's rule compares the car's name instead, and the other's tag with "Player".
struct TrafficRule {
  std::string_view own;
  std::string_view ahead;
  double delay;
  bool by_name = false;
};

// The rules shared by the collision components; `spins` says whether a
// halt also stops the car's wheel spin (its Traffic component).
class TrafficRules : public engine::Component {
 public:
  void contact_begin(const engine::Contact& c) override { halt_if_matching(c); }
  void contact_stay(const engine::Contact& c) override { halt_if_matching(c); }
  void contact_end(const engine::Contact& c) override;
  // The drive-on step.
  void resume();

  // The first rule that matches this car against the other, or null.
  const TrafficRule* match(const engine::Object& other) const;

 protected:
  virtual std::span<const TrafficRule> rules() const = 0;
  virtual engine::ObjectRef& ai() = 0;
  virtual bool spins() const { return true; }

 private:
  void halt_if_matching(const engine::Contact& c);
  void set_traffic(bool on);
};

// Two routes of 15 and 10 cars, and the player rule.
class TrafficColissions final : public TrafficRules {
 public:
  engine::ObjectRef AIcomponent;
  static void describe(engine::TypeBuilder<TrafficColissions>& t);

 protected:
  std::span<const TrafficRule> rules() const override;
  engine::ObjectRef& ai() override { return AIcomponent; }
};

// One route of 10 cars, and the player rule.
class TrafficColissions2 final : public TrafficRules {
 public:
  engine::ObjectRef AIcomponent;
  static void describe(engine::TypeBuilder<TrafficColissions2>& t);

 protected:
  std::span<const TrafficRule> rules() const override;
  engine::ObjectRef& ai() override { return AIcomponent; }
};

// Cars all tagged "traffic": both of two touching cars halt, their wheels
// spinning on, and each drives on 5 s after the contact ends.
class TrafficToTraffic final : public TrafficRules {
 public:
  engine::ObjectRef AIComponent;
  static void describe(engine::TypeBuilder<TrafficToTraffic>& t);

 protected:
  std::span<const TrafficRule> rules() const override;
  engine::ObjectRef& ai() override { return AIComponent; }
  bool spins() const override { return false; }
};
