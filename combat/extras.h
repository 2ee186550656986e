// The city's extras: civilians who walk the sidewalks and turn on the hero
// when he bumps into them, street brawlers who run at him and trade blows,
// the crowd of a square that spawns walkers while he passes through and
// turns them into fighters, and props that only move forward. They move by
// a fixed distance along their own forward axis every frame (per frame, not
// per second), and play their legacy clips by name: "hit_front", "run",
// "attack_hand", "attack_kick", "act-3", "death backward".
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <glm/vec3.hpp>

namespace engine {
class Animation;
}

namespace combat {

// Turns its object to look at `player`, on every axis.
class LookAtPlayer : public engine::Component {
 public:
  engine::ObjectRef player;

  void update() override;
  static void describe(engine::TypeBuilder<LookAtPlayer>& t);
};

// A walking civilian. Its route walker `ai` steers it and `isfight` walks it
// on; a bump by the hero stuns it for 1 s and makes it a brawler (its
// LookAtPlayer and run, which the scene keeps disabled until then).
class people : public engine::Component {
 public:
  static constexpr float kStep = 0.03f;  // metres a frame

  engine::ObjectRef ai;
  bool isfight = false;

  void idle();  // step: 1 s after the bump

  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<people>& t);
};

// A brawler: runs at the hero, punches on contact and kicks a second later,
// runs again after 2 s; 20 of the hero's blows beat him, and he gloats
// ("act-3") and stands heavy once the hero is dead.
class run : public engine::Component {
 public:
  static constexpr float kStep = 0.06f;
  static constexpr int kStartDamage = 20;
  static constexpr float kBlowForce = 2000.0f;
  static constexpr float kHeavyMass = 2000.0f;

  bool isfighting = false;
  int DamageValue = kStartDamage;
  engine::Template Bullet;
  engine::ObjectRef BarrelEnd;

  void again();  // step: 2 s after a contact with the hero
  void leg();    // step: 1 s after it

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<run>& t);

 private:
  engine::ObjectRef Comparison;  // the hero, found by his tag at start
};

// A crowd fighter: approaches the hero, throws a blow every `cooldown`
// seconds while it touches him, and dies when beaten or run over by the car
// named "Traffic 1".
class testfunction : public engine::Component {
 public:
  static constexpr float kStep = 0.035f;
  static constexpr float kBlowForce = 200.0f;
  static constexpr double kRunOverWait = 0.2;

  engine::Template Bullet;
  engine::ObjectRef BarrelEnd;
  float cooldown = 1.0f;
  float cooldowmtimer = 1.0f;
  int DamageValue = 0;
  bool IsClose = false;
  bool IsFighting = false;

  void shoot();  // the blow timer's action
  void kick();   // bound in the scene (a blow's animation event); nothing calls it

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;
  void contact_stay(const engine::Contact& contact) override;
  void contact_end(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<testfunction>& t);

 private:
  void touching_player(const engine::Contact& contact);
  engine::ObjectRef target;  // the hero, found by his tag at start
};

// The crowd's spawner, on a trigger volume over the crowd area: once the hero
// enters, it spawns `human1` at `BarrelEnd` every `cooldown` seconds until
// it is hidden (by the area's exit), shows the exits at once and hides the
// entrances 2 s later.
class phase1 : public engine::Component {
 public:
  static constexpr double kEntranceWait = 2.0;

  engine::Template human1;
  engine::ObjectRef BarrelEnd;
  float cooldown = 3.0f;
  float cooldowmtimer = 1.0f;
  bool isPassing = false;
  engine::ObjectRef entrances;
  engine::ObjectRef Exits;

  void delay();  // step: hides the entrances

  void update() override;
  void trigger_enter(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<phase1>& t);
};

// The crowd area's exit, a trigger volume: the hero's leaving ends the
// spawning and the removal of walkers and brings the entrances back.
class Phase1Exit : public engine::Component {
 public:
  engine::ObjectRef Enterances;
  engine::ObjectRef Spawnpoints;
  engine::ObjectRef populationdestroy;
  engine::ObjectRef Exits;

  void trigger_enter(const engine::Contact& contact) override;
  static void describe(engine::TypeBuilder<Phase1Exit>& t);
};

// Where crowd walkers (tagged "populate1") bump into it they stop walking
// and start fighting.
class PopulationController : public engine::Component {
 public:
  void contact_begin(const engine::Contact& contact) override;
};

// Where crowd walkers bump into it they are removed.
class PhaseDestroy : public engine::Component {
 public:
  void contact_begin(const engine::Contact& contact) override;
};

// Moves forward `speed` metres a frame.
class Move : public engine::Component {
 public:
  float speed = 0.03f;
  void update() override;
  static void describe(engine::TypeBuilder<Move>& t);
};

// Moves forward 0.03 metres a frame.
class move1 : public engine::Component {
 public:
  static constexpr float kStep = 0.03f;
  void update() override;
};

// A civilian's route walker (the `ai` of people): turns the object it steers
// (its parent unless set) towards the next of its way points, about the
// vertical, going round them in a loop. It does not move it; the civilian
// walks on by itself. Hidden, it steers no more.
class Footpath : public engine::Component {
 public:
  static constexpr float kSteady = 0.5f;  // degrees off its way that need no turn
  engine::ObjectRef walker;               // empty: the parent
  engine::List<glm::vec3> points;          // world positions; y is ignored
  float reach = 0.6f;                      // how near counts as arrived
  int next = 0;                            // the way point it heads for

  void update() override;
  static void describe(engine::TypeBuilder<Footpath>& t);
};

void register_extras_types(engine::TypeRegistry& types);

}  // namespace combat
