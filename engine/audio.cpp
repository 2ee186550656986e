// Audio sources: the state the view plays.
#include "engine/audio.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::play() {
  playing_ = true;
  ++plays_;
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::on_enable() {
  if (playOnAwake) play();
}

void AudioSource::on_disable() { playing_ = false; }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("pitch", &AudioSource::pitch)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("spatial", &AudioSource::spatial)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("playing", &AudioSource::playing_)
      .handler("play", &AudioSource::play)
      .handler("stop", &AudioSource::stop);
}

StereoGain source_gain(const AudioSource& source, const glm::vec3& at, const Listener& listener) {
  const float volume = std::max(source.volume, 0.0f);
  if (!source.spatial) return {volume, volume};
  const glm::vec3 to = at - listener.position;
  const float distance = glm::length(to);
  const float near = std::max(source.minDistance, 0.01f);
  const float far = std::max(source.maxDistance, near + 0.01f);
  if (distance >= far) return {};
  float g = volume * near / std::max(distance, near);
  // The last fifth of the way to maxDistance fades to nothing, so a source
  // walking away never stops with a jump.
  const float fade_from = far - 0.2f * (far - near);
  if (distance > fade_from) g *= (far - distance) / (far - fade_from);
  // The far side keeps some of it, as the far ear does.
  const float side = distance > 1e-4f ? std::clamp(glm::dot(to / distance, listener.right), -1.0f, 1.0f) : 0.0f;
  return {g * (1.0f - 0.7f * std::max(side, 0.0f)), g * (1.0f - 0.7f * std::max(-side, 0.0f))};
}

}  // namespace engine
