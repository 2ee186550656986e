// Synthesised clips and the mixer of audio sources.
#include "engine/view/sound.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine::view {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// A small, fixed noise source, so the clips are the same on every run.
class Noise {
 public:
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
  }

 private:
  std::uint32_t state_ = 0x2545F491u;
};

std::vector<float> samples(int rate, double seconds) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(rate * seconds)), 0.0f);
}

// A hum of whole-hertz partials over exactly one second, so it loops without a seam.
Clip engine_hum(int rate) {
  Clip c{samples(rate, 1.0)};
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double throb = 0.75 + 0.25 * std::sin(kTau * 8.0 * t);
    const double v = 0.5 * std::sin(kTau * 55.0 * t) + 0.3 * std::sin(kTau * 110.0 * t + 0.5) +
                     0.15 * std::sin(kTau * 165.0 * t + 1.1) + 0.08 * std::sin(kTau * 275.0 * t);
    c.samples[i] = static_cast<float>(0.5 * throb * v);
  }
  return c;
}

Clip shot(int rate) {
  Clip c{samples(rate, 0.35)};
  Noise noise;
  float low = 0.0f;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    low += 0.35f * (noise.next() - low);
    const double crack = std::exp(-t * 40.0) * noise.next();
    const double body = std::exp(-t * 12.0) * (low * 1.6 + 0.5 * std::sin(kTau * 90.0 * t));
    c.samples[i] = static_cast<float>(std::clamp(0.7 * crack + 0.6 * body, -1.0, 1.0));
  }
  return c;
}

Clip explosion(int rate) {
  Clip c{samples(rate, 1.8)};
  Noise noise;
  float low = 0.0f, lower = 0.0f;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    low += 0.08f * (noise.next() - low);
    lower += 0.02f * (low - lower);
    const double attack = std::min(1.0, t / 0.01);
    const double v = attack * (std::exp(-t * 2.2) * lower * 5.0 + std::exp(-t * 9.0) * low * 1.5);
    c.samples[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
  }
  return c;
}

// Two short rings of two tones, then a pause; 2 s in all, loopable.
Clip phone_ring(int rate) {
  Clip c{samples(rate, 2.0)};
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const bool ringing = (t < 0.4) || (t >= 0.6 && t < 1.0);
    if (!ringing) continue;
    const double warble = std::sin(kTau * 20.0 * t) > 0 ? 1.0 : 0.6;
    c.samples[i] = static_cast<float>(0.3 * warble * (std::sin(kTau * 440.0 * t) + std::sin(kTau * 480.0 * t)));
  }
  return c;
}

Clip pickup_chime(int rate) {
  Clip c{samples(rate, 0.6)};
  const double notes[] = {1046.5, 1318.5, 1568.0};  // C6, E6, G6
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.0;
    for (int n = 0; n < 3; ++n) {
      const double start = 0.07 * n;
      if (t < start) continue;
      const double u = t - start;
      v += 0.28 * std::exp(-u * 7.0) * (std::sin(kTau * notes[n] * u) + 0.3 * std::sin(kTau * 2.0 * notes[n] * u));
    }
    c.samples[i] = static_cast<float>(v);
  }
  return c;
}

Clip click(int rate) {
  Clip c{samples(rate, 0.03)};
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    c.samples[i] = static_cast<float>(0.6 * std::exp(-t * 300.0) * std::sin(kTau * 1800.0 * t));
  }
  return c;
}

std::uint64_t key(Handle h) { return (static_cast<std::uint64_t>(h.index) << 32) | h.generation; }

// Linear interpolation between neighbouring samples, for pitches other than 1.
float sample_at(const Clip& clip, double position, bool loop) {
  const std::size_t n = clip.samples.size();
  const auto i = static_cast<std::size_t>(position);
  const float frac = static_cast<float>(position - static_cast<double>(i));
  const float a = clip.samples[i % n];
  const std::size_t j = i + 1;
  const float b = j < n ? clip.samples[j] : (loop ? clip.samples[j % n] : 0.0f);
  return a + (b - a) * frac;
}

}  // namespace

std::map<std::string, Clip, std::less<>> synthesise_clips(int rate) {
  std::map<std::string, Clip, std::less<>> clips;
  clips["engine"] = engine_hum(rate);
  clips["shot"] = shot(rate);
  clips["explosion"] = explosion(rate);
  clips["phone"] = phone_ring(rate);
  clips["pickup"] = pickup_chime(rate);
  clips["click"] = click(rate);
  return clips;
}

Mixer::Mixer(int sample_rate, DebugLog& log) : rate_(sample_rate), log_(log), clips_(synthesise_clips(sample_rate)) {}

namespace {
// Every object, parents before children, in scene order, as Scene::for_each
// goes, without the list that keeps its place: this runs every frame.
template <class Visit>
void each_object(const std::vector<std::unique_ptr<Object>>& level, const Visit& visit) {
  for (const auto& o : level) {
    visit(*o);
    each_object(o->children(), visit);
  }
}
}  // namespace

void Mixer::sync(const Scene* scene, float listener_volume) {
  listener_ = std::clamp(listener_volume, 0.0f, 1.0f);
  for (auto& [k, v] : voices_) v.attached = v.stopped = false;
  if (scene) {
    each_object(scene->roots(), [&](Object& o) {
      if (!o.active() || o.destroyed()) return;
      for (const auto& c : o.components()) {
        auto* source = dynamic_cast<const AudioSource*>(c.get());
        if (!source || !source->live()) continue;
        auto it = voices_.find(key(source->handle()));
        if (!source->playing()) {
          if (it != voices_.end()) it->second.stopped = true;
          continue;
        }
        if (it == voices_.end() || it->second.plays != source->plays()) {
          auto clip = clips_.find(source->clip);
          if (clip == clips_.end() || clip->second.samples.empty()) {
            if (unknown_.insert(source->clip).second)
              log_.write("audio source on " + o.path() + " names no clip \"" + source->clip + "\"");
            continue;
          }
          Voice v;
          v.clip = &clip->second;
          v.plays = source->plays();
          it = voices_.insert_or_assign(key(source->handle()), v).first;
        }
        Voice& v = it->second;
        v.attached = true;
        v.pitch = std::max(source->pitch, 0.0f);
        v.volume = std::max(source->volume, 0.0f);
        v.loop = source->loop;
      }
    });
  }
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (v.attached) {
      ++it;  // a finished one-shot stays, so that the same play is not started again
      continue;
    }
    if (!v.stopped && !v.loop && !v.done) loose_.push_back(v);
    it = voices_.erase(it);
  }
  std::erase_if(loose_, [](const Voice& v) { return v.done; });
}

void Mixer::play_once(const std::string& clip, float volume) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return;
  Voice v;
  v.clip = &it->second;
  v.volume = volume;
  v.attached = false;
  loose_.push_back(v);
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  auto play = [&](Voice& v) {
    if (v.done || !v.clip) return;
    const Clip& clip = *v.clip;
    const double length = static_cast<double>(clip.samples.size());
    const float gain = v.volume * listener_;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.loop) {
          v.done = true;
          return;
        }
        v.position = std::fmod(v.position, length);
      }
      if (gain > 0.0f) out[i] += gain * sample_at(clip, v.position, v.loop);
      v.position += v.pitch;
    }
  };
  for (auto& [k, v] : voices_) play(v);
  for (Voice& v : loose_) play(v);
  // A soft knee instead of hard clipping when several loud clips meet.
  for (int i = 0; i < frames; ++i) {
    const float x = out[i];
    out[i] = std::abs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
  }
}

}  // namespace engine::view
