// Procedural poses: a character (an object with a live Animator or
// Animation) swings its limb children by the state its animator flags or its
// legacy clip name, so "walk", "run", "talk", "Idle_speak2", "death
// backward" and a gunman's "Fire" read on screen without any authored
// animation. Aiming holds both arms forward to a rifle held at the chest.
//
// Limbs are found by name anywhere below the character: "Torso" (pivot at the
// hips; leans), "Head" (pivot at the neck; nods), "ArmL", "ArmR" (pivots at
// the shoulders), "LegL", "LegR" (pivots at the hips). Each turns about its
// own origin, so its shapes hang from it. The character's origin is its feet.
#pragma once

#include "engine/handle.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace engine::view {

// What a character does, as far as its pose goes.
enum class PoseKind { Idle, Walk, Run, Talk, Jump, Hit, Death, Aim, Reload, Punch, Kick, Cheer, Crouch };

// The pose kind a flag or clip name stands for; Idle for names it does not know.
PoseKind pose_kind_of(const std::string& name);

// Angles in degrees, lengths in metres, in the character's own frame.
struct LimbPose {
  float arm_l = 0, arm_r = 0;          // swing forward
  float spread_l = 0, spread_r = 0;    // away from the body
  float leg_l = 0, leg_r = 0;          // swing forward
  float head_nod = 0, head_turn = 0;   // chin down, turn right
  float lean = 0;                      // torso forward
  float fall = 0;                      // the whole body backwards
  float lift = 0;                      // the whole body up
};

// The pose of a kind at game time `t` (its cycle), `since` seconds into the state.
LimbPose pose_at(PoseKind kind, double t, double since);
LimbPose mix(const LimbPose& a, const LimbPose& b, float w);

class Poses {
 public:
  // Finds this frame's characters and works out their poses.
  void begin_frame(const Scene& scene);
  // The matrix that takes an object's world matrix to the one it is drawn
  // with: identity unless it is a character or lies below one.
  glm::mat4 pose_of(const Object& o);

 private:
  struct Track {
    PoseKind current = PoseKind::Idle, previous = PoseKind::Idle;
    double since = -1e9;     // game time the current kind began
    std::uint64_t seen = 0;  // the frame it was last found
  };
  struct Frame {
    LimbPose pose;
  };
  const Object* character_of(const Object& o) const;
  glm::mat4 posed_world(const Object& o, const Object& character, const LimbPose& pose);

  std::unordered_map<std::uint64_t, Track> tracks_;  // by the character's handle
  std::unordered_map<const Object*, Frame> characters_;
  std::unordered_map<const Object*, glm::mat4> posed_;  // this frame's drawn matrices
  std::uint64_t frame_ = 0;
};

}  // namespace engine::view
