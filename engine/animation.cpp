// Animator flags and legacy clips.
#include "engine/animation.h"

#include "engine/engine.h"

#include <algorithm>

namespace engine {

// Animation state is only recorded here: a list holding the flags that are true, and a current
// clip with the one it replaces. A change of clip is checked against the character's clips, then
// stamped with the game time. Nothing advances per frame; blend() works out the weight from that
// stamp when asked.
void Animator::set_bool(const std::string& name, bool value) {
  auto it = std::find(flags.begin(), flags.end(), name);
  if (value && it == flags.end()) flags.push_back(name);
  if (!value && it != flags.end()) flags.erase(it);
}

bool Animator::get_bool(const std::string& name) const {
  return std::find(flags.begin(), flags.end(), name) != flags.end();
}

void Animator::describe(TypeBuilder<Animator>& t) { t.field("flags", &Animator::flags).field("speed", &Animator::speed); }

bool Animation::has(const std::string& name) {
  if (std::find(clips.begin(), clips.end(), name) != clips.end()) return true;
  services().log.write("animation: " + object().path() + " has no clip \"" + name + "\"");
  return false;
}

void Animation::play(const std::string& name) {
  if (!has(name)) return;
  previous.clear();
  clip = name;
  changed_at_ = services().clock.now();
  blend_time_ = 0.0f;
}

void Animation::cross_fade(const std::string& name) {
  if (!has(name)) return;
  // Fading to the clip already playing leaves `previous` alone, so a clip does not become its own
  // predecessor.
  if (clip != name) previous = clip;
  clip = name;
  changed_at_ = services().clock.now();
  blend_time_ = kDefaultBlend;
}

float Animation::blend() const {
  // A hard cut, or a fade with nothing to leave, counts as complete at once; this also keeps zero
  // out of the division.
  if (blend_time_ <= 0.0f || previous.empty()) return 1.0f;
  // 0.15 s into a 0.3 s fade gives 0.5; later times are held at 1.
  const double t = (engine().clock().now() - changed_at_) / blend_time_;
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void Animation::start() {
  if (playAutomatically && clip.empty() && !clips.empty()) clip = clips[0];
}

void Animation::describe(TypeBuilder<Animation>& t) {
  t.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("previous", &Animation::previous)
      .field("playAutomatically", &Animation::playAutomatically)
      .handler("play", &Animation::play)
      .handler("cross_fade", &Animation::cross_fade);
}

void register_animation_types(TypeRegistry& types) {
  types.add<Animator>("Animator");
  types.add<Animation>("Animation");
}

}  // namespace engine
