// Audio sources: a clip name, pitch, volume and a playing flag. The view
// plays them through the sound card, scaled by the listener volume. A
// spatial source is heard from where its object stands: fainter with
// distance from the listener (the camera that draws) and from the side it is on.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;  // a clip the view synthesises at start-up ("engine", "shot", ...)
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool spatial = false;        // heard from its object's place; else the same everywhere
  float minDistance = 3.0f;    // metres: nearer than this it is at its full volume
  float maxDistance = 80.0f;   // metres: beyond this it is not heard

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

// What a source sends to the left and right speaker, its volume included.
struct StereoGain {
  float left = 0.0f;
  float right = 0.0f;
};

// Where the sound is heard from: the listener's place and its right hand.
struct Listener {
  glm::vec3 position{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
};

// The gains of a source at `at`: its volume on both sides when it is not
// spatial; otherwise falling as minDistance / distance and fading out to
// nothing towards maxDistance, and turned down on the side away from it.
StereoGain source_gain(const AudioSource& source, const glm::vec3& at, const Listener& listener);

}  // namespace engine
