// Audio sources: a clip name, pitch, volume and a playing flag. The view
// plays them through the sound card, scaled by the listener volume.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

#include <string>

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;  // a clip the view synthesises at start-up ("engine", "shot", ...)
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void stop();
  bool playing() const { return playing_; }
  // Bumped by every play(), so the view can restart a clip that is played again.
  int plays() const { return plays_; }

  void on_enable() override;
  void on_disable() override;
  static void describe(TypeBuilder<AudioSource>& t);

 private:
  bool playing_ = false;
  int plays_ = 0;
};

}  // namespace engine
