// Animation as the game drives it: a state-machine animator whose boolean
// flags pick a pose ("talk", "walk", "run", "death"), and legacy clips played
// or cross-faded by name ("Idle_speak2"). The view turns both into simple
// procedural poses of a character's limbs.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

#include <string>

namespace engine {

class Animator : public Component {
 public:
  List<std::string> flags;  // the boolean parameters that are currently true
  float speed = 1.0f;

  void set_bool(const std::string& name, bool value);
  bool get_bool(const std::string& name) const;
  static void describe(TypeBuilder<Animator>& t);
};

class Animation : public Component {
 public:
  static constexpr float kDefaultBlend = 0.3f;  // seconds of a cross-fade

  List<std::string> clips;  // the clips this character has
  std::string clip;         // the clip playing now ("" for none)
  std::string previous;     // the clip being blended out
  bool playAutomatically = true;

  // Both accept only clips the character has; another name is ignored with a log line.
  void play(const std::string& name);
  void cross_fade(const std::string& name);
  // Weight of `clip` against `previous`, 0..1, from the game time since the change.
  float blend() const;

  void start() override;
  static void describe(TypeBuilder<Animation>& t);

 private:
  bool has(const std::string& name);
  double changed_at_ = -1e9;
  float blend_time_ = 0.0f;
};

void register_animation_types(TypeRegistry& types);

}  // namespace engine
