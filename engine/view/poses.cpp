// Characters' limb swings from their animator flags and legacy clips.
#include "engine/view/poses.h"

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::view {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kFlagBlend = 0.25f;  // seconds a change of animator state takes to settle
constexpr double kFallTime = 0.8;    // seconds from standing to lying

struct NamedKind {
  const char* name;
  PoseKind kind;
};
// The names the game's characters use for their states.
constexpr std::array<NamedKind, 25> kNames{{{"walk", PoseKind::Walk},
                                            {"walk1", PoseKind::Walk},
                                            {"stealth", PoseKind::Walk},
                                            {"run", PoseKind::Run},
                                            {"talk", PoseKind::Talk},
                                            {"Idle_speak2", PoseKind::Talk},
                                            {"jump", PoseKind::Jump},
                                            {"hit_back", PoseKind::Hit},
                                            {"death backward", PoseKind::Death},
                                            {"death", PoseKind::Death},
                                            // Gunmen ("armed" is a gunman's standing flag) and the armed hero.
                                            {"armed", PoseKind::Aim},
                                            {"Fire", PoseKind::Aim},
                                            {"Locked", PoseKind::Aim},
                                            {"reload", PoseKind::Reload},
                                            {"hit", PoseKind::Hit},
                                            {"hurt", PoseKind::Hit},
                                            {"Die", PoseKind::Death},
                                            {"Dead", PoseKind::Death},
                                            // Bare-handed fights: the hero's blows and the city's brawlers.
                                            {"punch", PoseKind::Punch},
                                            {"attack_hand", PoseKind::Punch},
                                            {"kick", PoseKind::Kick},
                                            {"attack_kick", PoseKind::Kick},
                                            {"hit_front", PoseKind::Hit},
                                            {"act-3", PoseKind::Cheer},
                                            // The hero low on his feet (the CROUCH button).
                                            {"Crouch", PoseKind::Crouch}}};

// When several flags are set, the one that shows most wins.
int priority(PoseKind k) {
  switch (k) {
    case PoseKind::Death: return 9;
    case PoseKind::Hit: return 8;
    case PoseKind::Punch:
    case PoseKind::Kick: return 7;
    case PoseKind::Cheer: return 1;
    case PoseKind::Jump: return 6;
    case PoseKind::Reload: return 5;
    case PoseKind::Crouch: return 5;  // over walking and running: he moves low
    case PoseKind::Run: return 4;
    case PoseKind::Walk: return 3;
    case PoseKind::Aim: return 2;
    case PoseKind::Talk: return 1;
    case PoseKind::Idle: break;
  }
  return 0;
}

float wave(double t, double hertz, double phase = 0.0) {
  return static_cast<float>(std::sin(kTwoPi * hertz * t + phase));
}

float smooth01(double x) {
  const float u = static_cast<float>(std::clamp(x, 0.0, 1.0));
  return u * u * (3.0f - 2.0f * u);
}

enum class Limb { None, Torso, Head, ArmL, ArmR, LegL, LegR };

Limb limb_of(const std::string& name) {
  if (name == "Torso") return Limb::Torso;
  if (name == "Head") return Limb::Head;
  if (name == "ArmL") return Limb::ArmL;
  if (name == "ArmR") return Limb::ArmR;
  if (name == "LegL") return Limb::LegL;
  if (name == "LegR") return Limb::LegR;
  return Limb::None;
}

// Turns about the character's own axes. About x, a positive angle tips the
// top of an upright part forward (+z) and the end of a hanging part back;
// `swing` gives every limb the sign its pose field means.
glm::mat4 about_x(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::mat4 about_y(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::mat4 about_z(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 0, 1)); }

glm::mat4 swing(Limb limb, const LimbPose& p) {
  switch (limb) {
    // A hanging limb swings forward under a negative turn about x.
    case Limb::ArmL: return about_z(-p.spread_l) * about_x(-p.arm_l);
    case Limb::ArmR: return about_z(p.spread_r) * about_x(-p.arm_r);
    case Limb::LegL: return about_x(-p.leg_l);
    case Limb::LegR: return about_x(-p.leg_r);
    // Upward parts lean forward under a positive turn.
    case Limb::Torso: return about_x(p.lean);
    case Limb::Head: return about_y(p.head_turn) * about_x(p.head_nod);
    case Limb::None: break;
  }
  return glm::mat4(1.0f);
}

glm::mat4 local_matrix(const Object& o) {
  return glm::translate(glm::mat4(1.0f), o.local_position()) * glm::mat4_cast(o.local_rotation()) *
         glm::scale(glm::mat4(1.0f), o.local_scale());
}

}  // namespace

PoseKind pose_kind_of(const std::string& name) {
  for (const NamedKind& n : kNames)
    if (name == n.name) return n.kind;
  return PoseKind::Idle;
}

LimbPose pose_at(PoseKind kind, double t, double since) {
  LimbPose p;
  p.spread_l = p.spread_r = 4.0f;  // arms clear of the body
  switch (kind) {
    case PoseKind::Idle: {
      const float breath = wave(t, 0.25);
      p.arm_l = p.arm_r = 2.0f * breath;
      p.head_nod = 1.5f * breath;
      break;
    }
    case PoseKind::Walk: {
      const float s = wave(t, 1.05);
      p.leg_l = 28.0f * s;
      p.leg_r = -28.0f * s;
      p.arm_l = -24.0f * s;
      p.arm_r = 24.0f * s;
      p.lift = 0.025f * std::abs(wave(t, 1.05, kTwoPi / 4));
      p.lean = 3.0f;
      break;
    }
    case PoseKind::Run: {
      const float s = wave(t, 1.5);
      p.leg_l = 48.0f * s;
      p.leg_r = -48.0f * s;
      p.arm_l = -42.0f * s + 10.0f;
      p.arm_r = 42.0f * s + 10.0f;
      p.spread_l = p.spread_r = 8.0f;
      p.lift = 0.06f * std::abs(wave(t, 1.5, kTwoPi / 4));
      p.lean = 12.0f;
      break;
    }
    case PoseKind::Talk: {
      // The right hand makes the points, the left follows a little; the head nods along.
      p.arm_r = 32.0f + 22.0f * wave(t, 0.7);
      p.spread_r = 12.0f + 6.0f * wave(t, 0.45, 1.0);
      p.arm_l = 10.0f + 8.0f * wave(t, 0.45, 2.0);
      p.spread_l = 8.0f;
      p.head_nod = 6.0f * wave(t, 1.3);
      p.head_turn = 10.0f * wave(t, 0.3);
      break;
    }
    case PoseKind::Jump:
      p.leg_l = 30.0f;
      p.leg_r = -12.0f;
      p.arm_l = p.arm_r = 35.0f;
      p.spread_l = p.spread_r = 25.0f;
      break;
    case PoseKind::Hit:
      p.lean = -16.0f;
      p.head_nod = -12.0f;
      p.arm_l = p.arm_r = 25.0f;
      p.spread_l = p.spread_r = 20.0f;
      break;
    case PoseKind::Aim: {
      // Right hand at the grip, left under the fore-end, a little sway.
      const float sway = wave(t, 0.3);
      p.arm_r = 72.0f + 1.5f * sway;
      p.arm_l = 84.0f + 1.5f * sway;
      p.spread_r = -4.0f;
      p.spread_l = -20.0f;
      p.head_nod = 4.0f;
      break;
    }
    case PoseKind::Reload: {
      // Eyes on the rifle, the left hand at the magazine.
      p.arm_r = 60.0f;
      p.arm_l = 38.0f + 8.0f * wave(t, 1.2);
      p.spread_r = -4.0f;
      p.spread_l = -12.0f;
      p.head_nod = 20.0f;
      p.lean = 6.0f;
      break;
    }
    case PoseKind::Punch: {
      // Jabs with the right, the left held up guarding the chin.
      const float jab = std::abs(wave(t, 1.6));
      p.arm_r = 40.0f + 50.0f * jab;
      p.spread_r = -6.0f;
      p.arm_l = 70.0f;
      p.spread_l = -10.0f;
      p.lean = 8.0f * jab;
      break;
    }
    case PoseKind::Kick: {
      // The right leg up and out in front, the arms out for balance.
      const float up = smooth01(since / 0.15);
      p.leg_r = 75.0f * up;
      p.leg_l = -8.0f * up;
      p.arm_l = p.arm_r = 30.0f;
      p.spread_l = p.spread_r = 30.0f;
      p.lean = -10.0f * up;
      break;
    }
    case PoseKind::Cheer: {
      // Both fists up over the beaten hero.
      p.arm_l = p.arm_r = 160.0f + 12.0f * wave(t, 1.2);
      p.spread_l = p.spread_r = 18.0f;
      p.head_nod = -10.0f;
      break;
    }
    case PoseKind::Crouch: {
      // Low on his feet, one leg out in front and one behind so that both
      // stay on the ground with the hips 0.2 m down, bent over his hands.
      const float breath = wave(t, 0.3);
      p.lift = -0.2f;
      p.leg_l = 38.0f;
      p.leg_r = -38.0f;
      p.lean = 34.0f + 1.5f * breath;
      p.arm_l = p.arm_r = 38.0f;
      p.spread_l = p.spread_r = 10.0f;
      p.head_nod = -14.0f;
      break;
    }
    case PoseKind::Death: {
      const float down = smooth01(since / kFallTime);
      p.fall = 90.0f * down;
      p.lift = 0.14f * down;  // he lies on his back, not through the ground
      p.spread_l = p.spread_r = 4.0f + 56.0f * down;
      p.head_nod = -10.0f * down;
      break;
    }
  }
  return p;
}

LimbPose mix(const LimbPose& a, const LimbPose& b, float w) {
  auto m = [w](float x, float y) { return x + (y - x) * w; };
  return {m(a.arm_l, b.arm_l),       m(a.arm_r, b.arm_r),       m(a.spread_l, b.spread_l), m(a.spread_r, b.spread_r),
          m(a.leg_l, b.leg_l),       m(a.leg_r, b.leg_r),       m(a.head_nod, b.head_nod), m(a.head_turn, b.head_turn),
          m(a.lean, b.lean),         m(a.fall, b.fall),         m(a.lift, b.lift)};
}

void Poses::begin_frame(const Scene& scene) {
  ++frame_;
  characters_.clear();
  posed_.clear();
  const double now = scene.engine().clock().now();
  scene.for_each([&](Object& o) {
    if (!o.active() || o.destroyed()) return;
    const Animator* animator = nullptr;
    const Animation* animation = nullptr;
    for (const auto& c : o.components()) {  // one pass: this walk runs every drawn frame
      if (!animator) animator = dynamic_cast<const Animator*>(c.get());
      if (!animation) animation = dynamic_cast<const Animation*>(c.get());
    }
    const bool by_flags = animator && animator->live();
    const bool by_clip = animation && animation->live();
    if (!by_flags && !by_clip) return;

    // The flags speak first; a character whose animator shows nothing
    // known follows its legacy clip.
    PoseKind kind = PoseKind::Idle, previous = PoseKind::Idle;
    float weight = 1.0f;
    bool from_clip = false;
    if (by_flags)
      for (const std::string& f : animator->flags)
        if (priority(pose_kind_of(f)) > priority(kind)) kind = pose_kind_of(f);
    if (kind == PoseKind::Idle && by_clip && !animation->clip.empty()) {
      kind = pose_kind_of(animation->clip);
      previous = pose_kind_of(animation->previous);
      weight = animation->blend();
      from_clip = true;
    }

    const Handle h = o.handle();
    Track& track = tracks_[(std::uint64_t(h.index) << 32) | h.generation];
    if (track.seen == 0 || track.current != kind) {
      track.previous = track.seen == 0 ? kind : track.current;
      track.current = kind;
      track.since = now;
    }
    track.seen = frame_;
    if (!from_clip) {
      previous = track.previous;
      weight = smooth01((now - track.since) / kFlagBlend);
    }
    // Characters do not march in step: each has its own place in the cycle.
    const double speed = by_flags ? animator->speed : 1.0;
    const double t = now * speed + 0.37 * h.index;
    const double since = now - track.since;
    characters_[&o].pose = mix(pose_at(previous, t, since), pose_at(kind, t, since), weight);
  });
  std::erase_if(tracks_, [this](const auto& entry) { return entry.second.seen != frame_; });
}

const Object* Poses::character_of(const Object& o) const {
  for (const Object* a = &o; a; a = a->parent())
    if (characters_.count(a)) return a;
  return nullptr;
}

glm::mat4 Poses::posed_world(const Object& o, const Object& character, const LimbPose& pose) {
  if (auto it = posed_.find(&o); it != posed_.end()) return it->second;
  glm::mat4 m;
  if (&o == &character) {
    // Bob and fall about the feet.
    m = o.world_matrix() * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, pose.lift, 0.0f)) * about_x(-pose.fall);
  } else {
    const Limb limb = limb_of(o.name());
    const glm::mat4 local = limb == Limb::None ? local_matrix(o)
                                               : glm::translate(glm::mat4(1.0f), o.local_position()) * swing(limb, pose) *
                                                     glm::mat4_cast(o.local_rotation()) *
                                                     glm::scale(glm::mat4(1.0f), o.local_scale());
    m = posed_world(*o.parent(), character, pose) * local;
  }
  posed_.emplace(&o, m);
  return m;
}

glm::mat4 Poses::pose_of(const Object& o) {
  if (characters_.empty()) return glm::mat4(1.0f);
  const Object* character = character_of(o);
  if (!character) return glm::mat4(1.0f);
  return posed_world(o, *character, characters_.at(character).pose) * glm::inverse(o.world_matrix());
}

}  // namespace engine::view
