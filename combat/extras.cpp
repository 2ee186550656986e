// Civilians, brawlers, the crowd area and the movers.
#include "combat/extras.h"

#include "combat/effects.h"
#include "combat/helpers.h"
#include "combat/shot_timer.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace combat {

namespace {

void step_forward(engine::Object& o, float distance) { o.translate(o.forward() * distance); }

// Looked up afresh on each call, so nothing is cached, and an object without an Animation fails
// loudly at its first clip with its path in the message.
engine::Animation& animation_of(const engine::Component& c) {
  auto* a = c.object().get<engine::Animation>();
  if (!a) throw engine::MissingReference("no Animation on " + c.object().path());
  return *a;
}
void play(const engine::Component& c, const std::string& clip) { animation_of(c).play(clip); }

// `type` serves only the error text; the lookup itself goes by `C`.
template <class C>
C& sibling(const engine::Component& c, const char* type) {
  C* s = c.object().get<C>();
  if (!s) throw engine::MissingReference(std::string("no ") + type + " on " + c.object().path());
  return *s;
}

// Turns `o` so that its forward axis points at `at` (every axis).
void look_at(engine::Object& o, const glm::vec3& at) {
  glm::vec3 to = at - o.position();
  // Closer than 0.0001 m there is no usable direction, and normalizing a zero vector would give
  // NaNs, so the old rotation stays.
  if (glm::dot(to, to) < 1e-8f) return;
  to = glm::normalize(to);
  // Straight up or down the up axis is no help; any sideways one does.
  const glm::vec3 up = std::abs(to.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The left-handed form matches a forward axis of +z. `up` must not be parallel to `to`; the
  // 0.999 limit switches it within about 2.6 degrees of the vertical.
  o.set_rotation(glm::quatLookAtLH(to, up));
}

// A contact without an other object counts as untagged, so callers may use `contact.other` once
// this has returned true.
bool tagged(const engine::Contact& c, std::string_view tag) { return c.other && c.other->has_tag(tag); }

engine::ObjectRef find_player(const engine::Component& c) {
  engine::Object* p = c.scene().find_with_tag("Player");
  if (!p) throw engine::MissingReference("no object tagged \"Player\" for " + c.object().path());
  return engine::ObjectRef(p);
}

// `from` gives both the place and the direction of the throw: the blow leaves along its forward
// axis, whichever way the thrower's own body faces.
void throw_blow(engine::Component& c, const engine::Template& blow, const engine::ObjectRef& from, float force) {
  engine::Object& b = spawn(c, blow, *from);
  push(b, force * from->forward());
}

}  // namespace

// ---- LookAtPlayer ----------------------------------------------------------

void LookAtPlayer::update() { look_at(object(), player->position()); }

void LookAtPlayer::describe(engine::TypeBuilder<LookAtPlayer>& t) { t.field("player", &LookAtPlayer::player); }

// ---- people ----------------------------------------------------------------

void people::update() {
  if (isfight) step_forward(object(), kStep);
}

void people::contact_begin(const engine::Contact& contact) {
  if (!tagged(contact, "Player")) return;
  play(*this, "hit_front");
  schedule("idle", 1.0);
  // Hiding the route walker stops its turning of the body, which would otherwise compete with
  // LookAtPlayer once `idle` enables it.
  ai->set_active(false);
}

// A one-way change from civilian to brawler. Removing this component also ends its own step, so a
// body with `isfight` set does not move by 0.03 and run's 0.06 in the same frame.
void people::idle() {
  sibling<LookAtPlayer>(*this, "LookAtPlayer").set_enabled(true);
  sibling<run>(*this, "run").set_enabled(true);
  play(*this, "run");
  object().remove(*this);
}

void people::describe(engine::TypeBuilder<people>& t) {
  t.field("ai", &people::ai).field("isfight", &people::isfight).step("idle", &people::idle);
}

// ---- run -------------------------------------------------------------------

void run::start() {
  // Overwrites any value the scene gave the field, so a brawler starts with 20 however it was set
  // up.
  DamageValue = kStartDamage;
  Comparison = find_player(*this);
}

void run::update() {
  // 1. The hero is dead: the brawler gloats, too heavy to push, and is done.
  // A "Player" body without an animator (a car he arrived in) is never dead.
  if (auto* a = Comparison->get<engine::Animator>(); a && a->get_bool("Dead")) {
    if (auto* body = object().get<engine::Rigidbody>()) body->mass = kHeavyMass;
    play(*this, "act-3");
    object().remove(*this);
  }
  // 2. Beaten.
  if (DamageValue <= 0) {
    object().remove(*this);
    sibling<DieAnimation>(*this, "DieAnimation").set_enabled(true);
    // With the flag cleared, the check below takes no further step in this same call.
    isfighting = false;
  }
  // 3.
  if (isfighting) step_forward(object(), kStep);
}

// One contact starts a fixed sequence: punch and thrown blow at once, kick at 1 s, running again
// at 2 s. Staying in touch throws nothing more; that takes a new contact. A body tagged both
// "Player" and "damage" counts only as the player.
void run::contact_begin(const engine::Contact& contact) {
  if (tagged(contact, "Player")) {
    isfighting = false;
    play(*this, "attack_hand");
    schedule("again", 2.0);
    schedule("leg", 1.0);
    throw_blow(*this, Bullet, BarrelEnd, kBlowForce);
  } else if (tagged(contact, "damage")) {
    DamageValue -= 1;
  }
}

void run::again() {
  isfighting = true;
  play(*this, "run");
}

// Only the clip: the kick throws no blow of its own.
void run::leg() { play(*this, "attack_kick"); }

// `Comparison` is left out because `start` finds the hero by tag. The step names must match the
// strings given to `schedule`.
void run::describe(engine::TypeBuilder<run>& t) {
  t.field("isfighting", &run::isfighting)
      .field("DamageValue", &run::DamageValue)
      .field("Bullet", &run::Bullet)
      .field("BarrelEnd", &run::BarrelEnd)
      .step("again", &run::again)
      .step("leg", &run::leg);
}

// ---- testfunction ----------------------------------------------------------

void testfunction::start() {
  play(*this, "run");
  target = find_player(*this);
}

void testfunction::update() {
  // 1.-2.
  if (!IsClose) step_forward(object(), kStep);
  // Turning comes after the step, so each step follows the heading set in the frame before.
  look_at(object(), target->position());
  // 3. The blow timer.
  if (shot_due(cooldowmtimer, static_cast<float>(engine().clock().delta()), IsFighting)) {
    shoot();
    // The timer is reloaded only after a blow, so the first wait depends on the timer's own
    // starting value and later ones on `cooldown`.
    cooldowmtimer = cooldown;
  }
  // 4. Beaten (at once, where the template left DamageValue at 0).
  if (DamageValue <= 0) {
    object().remove(*this);
    sibling<DieAnimation>(*this, "DieAnimation").set_enabled(true);
    // `IsClose` doubles as the brake: while it is set, the approach step is skipped.
    IsClose = true;
  }
}

// Leaves the timer alone, so a call through the handler does not shift the next timed blow.
void testfunction::shoot() { throw_blow(*this, Bullet, BarrelEnd, kBlowForce); }

void testfunction::kick() { play(*this, "attack_kick"); }

void testfunction::contact_begin(const engine::Contact& contact) {
  if (tagged(contact, "damage")) DamageValue -= 1;
  if (contact.other && contact.other->name() == "Traffic 1") {
    play(*this, "death backward");
    // The short wait lets the death clip begin before the object goes. This path leaves
    // `DamageValue` alone and does not enable DieAnimation.
    scene().destroy(object(), kRunOverWait);
  }
  // The first step of a touch counts as one of its steps.
  touching_player(contact);
}

// Repeating this while the touch lasts sets both flags again if the end of another "Player"
// contact has just cleared them.
void testfunction::contact_stay(const engine::Contact& contact) { touching_player(contact); }

void testfunction::touching_player(const engine::Contact& contact) {
  if (!tagged(contact, "Player")) return;
  IsClose = true;
  play(*this, "attack_hand");
  IsFighting = true;
}

void testfunction::contact_end(const engine::Contact& contact) {
  if (!tagged(contact, "Player")) return;
  IsClose = false;
  IsFighting = false;
  play(*this, "run");
}

void testfunction::describe(engine::TypeBuilder<testfunction>& t) {
  t.field("Bullet", &testfunction::Bullet)
      .field("BarrelEnd", &testfunction::BarrelEnd)
      .field("cooldown", &testfunction::cooldown)
      .field("cooldowmtimer", &testfunction::cooldowmtimer)
      .field("DamageValue", &testfunction::DamageValue)
      .field("IsClose", &testfunction::IsClose)
      .field("IsFighting", &testfunction::IsFighting)
      .handler("shoot", &testfunction::shoot)
      .handler("kick", &testfunction::kick);
}

// ---- the crowd area --------------------------------------------------------

void phase1::trigger_enter(const engine::Contact& contact) {
  if (!tagged(contact, "Player")) return;
  // Nothing in this class clears the flag again; spawning ends when the spawner is hidden.
  isPassing = true;
  schedule("delay", kEntranceWait);
  Exits->set_active(true);
}

void phase1::update() {
  if (shot_due(cooldowmtimer, static_cast<float>(engine().clock().delta()), isPassing)) {
    spawn(*this, human1, *BarrelEnd);
    // Loaded only after a spawn: by default the timer starts at 1 and is then set to 3 for each
    // later walker.
    cooldowmtimer = cooldown;
  }
}

void phase1::delay() { entrances->set_active(false); }

void phase1::describe(engine::TypeBuilder<phase1>& t) {
  t.field("human1", &phase1::human1)
      .field("BarrelEnd", &phase1::BarrelEnd)
      .field("cooldown", &phase1::cooldown)
      .field("cooldowmtimer", &phase1::cooldowmtimer)
      .field("isPassing", &phase1::isPassing)
      .field("entrances", &phase1::entrances)
      .field("Exits", &phase1::Exits)
      .step("delay", &phase1::delay);
}

void Phase1Exit::trigger_enter(const engine::Contact& contact) {
  if (!tagged(contact, "Player")) return;
  // This is what ends the spawning, since `isPassing` stays set.
  Spawnpoints->set_active(false);
  populationdestroy->set_active(false);
  Exits->set_active(false);
  Enterances->set_active(true);
}

void Phase1Exit::describe(engine::TypeBuilder<Phase1Exit>& t) {
  t.field("Enterances", &Phase1Exit::Enterances)
      .field("Spawnpoints", &Phase1Exit::Spawnpoints)
      .field("populationdestroy", &Phase1Exit::populationdestroy)
      .field("Exits", &Phase1Exit::Exits);
}

void PopulationController::contact_begin(const engine::Contact& contact) {
  if (!tagged(contact, "populate1")) return;
  engine::Object& walker = *contact.other;
  auto* fighter = walker.get<testfunction>();
  if (!fighter) throw engine::MissingReference("no testfunction on the walker " + walker.path());
  fighter->set_enabled(true);
  auto* mover = walker.get<Move>();
  if (!mover) throw engine::MissingReference("no Move on the walker " + walker.path());
  // Left enabled, Move would add its own step to the fighter's: 0.03 + 0.035 = 0.065 m a frame at
  // the default speed.
  mover->set_enabled(false);
}

void PhaseDestroy::contact_begin(const engine::Contact& contact) {
  if (tagged(contact, "populate1")) scene().destroy(*contact.other);
}

// ---- movers ----------------------------------------------------------------

void Move::update() { step_forward(object(), speed); }

void Move::describe(engine::TypeBuilder<Move>& t) { t.field("speed", &Move::speed); }

void move1::update() { step_forward(object(), kStep); }

// ---- route walker ----------------------------------------------------------

void Footpath::update() {
  // An empty list would make the index below invalid and the modulo a division by zero.
  if (points.empty()) return;
  engine::Object* w = walker.empty() ? object().parent() : &walker.get();
  if (!w) return;
  // `next` can be set from the scene, so a value outside the list restarts the route at the first
  // point.
  if (next < 0 || next >= static_cast<int>(points.size())) next = 0;
  const glm::vec3 at = w->position();
  glm::vec3 to = points[next] - at;
  to.y = 0.0f;
  // Compares squares to avoid a root: with a reach of 0.6 the limit is 0.36, so 0.5 m away (0.25)
  // counts as arrived.
  if (glm::dot(to, to) <= reach * reach) {
    // Wraps at the end: with 4 points, 3 is followed by 0. At most one point is passed per frame,
    // even if the next is also within reach.
    next = (next + 1) % static_cast<int>(points.size());
    to = points[next] - at;
    to.y = 0.0f;
  }
  // Reached, for example, when the route has a single point and the walker stands on it; there is
  // no heading to take from a zero vector.
  if (glm::dot(to, to) < 1e-8f) return;
  // Along a straight stretch the heading stays as it is: turning the walker
  // only when it changes spares the physics a move of its body every frame.
  const glm::vec3 ahead = w->forward();
  // With x first, the angle is 0 along +z and 90 along +x, measured the same way as the present
  // heading below.
  const float yaw = glm::degrees(std::atan2(to.x, to.z));
  // `remainder` takes the short way round: 179.8 against -179.9 differs by 359.7, which becomes
  // -0.3 and needs no turn.
  if (std::abs(std::remainder(yaw - glm::degrees(std::atan2(ahead.x, ahead.z)), 360.0f)) < kSteady) return;
  // The turn is made in one go, and any pitch or roll is reset to zero.
  w->set_rotation(engine::quat_from_euler({0.0f, yaw, 0.0f}));
}

void Footpath::describe(engine::TypeBuilder<Footpath>& t) {
  t.field("walker", &Footpath::walker)
      .field("points", &Footpath::points)
      .field("reach", &Footpath::reach)
      .field("next", &Footpath::next);
}

void register_extras_types(engine::TypeRegistry& types) {
  types.add<LookAtPlayer>("LookAtPlayer");
  types.add<people>("people");
  types.add<run>("run");
  types.add<testfunction>("testfunction");
  types.add<phase1>("phase1");
  types.add<Phase1Exit>("Phase1Exit");
  types.add<PopulationController>("PopulationController");
  types.add<PhaseDestroy>("PhaseDestroy");
  types.add<Move>("Move");
  types.add<move1>("move1");
  types.add<Footpath>("Footpath");
}

}  // namespace combat
