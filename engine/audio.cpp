// Audio sources: the state the view plays.
#include "engine/audio.h"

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
      .field("playing", &AudioSource::playing_)
      .handler("play", &AudioSource::play)
      .handler("stop", &AudioSource::stop);
}

}  // namespace engine
