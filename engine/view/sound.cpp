// Synthesised clips and the mixer of audio sources.
#include "engine/view/sound.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/visual.h"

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

// One step on a pavement: a dull thud under a short scuff.
Clip footstep(int rate) {
  Clip c{samples(rate, 0.16)};
  Noise noise;
  float low = 0.0f;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    low += 0.12f * (noise.next() - low);
    const double thud = std::exp(-t * 38.0) * (low * 2.2 + 0.35 * std::sin(kTau * 70.0 * t));
    const double scuff = std::exp(-t * 160.0) * noise.next() * 0.25;
    c.samples[i] = static_cast<float>(std::clamp(thud + scuff, -1.0, 1.0));
  }
  return c;
}

// A hard knock: a falling low tone and a short crunch.
Clip impact(int rate) {
  Clip c{samples(rate, 0.45)};
  Noise noise;
  float low = 0.0f;
  double phase = 0.0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += kTau * (50.0 + 90.0 * std::exp(-t * 14.0)) / rate;
    low += 0.3f * (noise.next() - low);
    const double v = 0.75 * std::exp(-t * 11.0) * std::sin(phase) + 0.6 * std::exp(-t * 28.0) * low;
    c.samples[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
  }
  return c;
}

// Makes a clip of `seconds` loop without a seam: it is made that much plus
// `overlap` long, and the overlap is blended into its start.
template <class F>
Clip loopable(int rate, double seconds, double overlap, F&& make) {
  const std::size_t n = static_cast<std::size_t>(std::lround(rate * seconds));
  const std::size_t f = static_cast<std::size_t>(std::lround(rate * overlap));
  std::vector<float> raw(n + f, 0.0f);
  make(raw);
  Clip c{std::vector<float>(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n))};
  for (std::size_t i = 0; i < f; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(f);
    c.samples[i] = raw[i] * a + raw[n + i] * (1.0f - a);
  }
  return c;
}

// A tyre squealing in a skid: two wavering whistles over hiss.
Clip tyres(int rate) {
  return loopable(rate, 1.0, 0.1, [rate](std::vector<float>& out) {
    Noise noise;
    float low = 0.0f, band = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      low += 0.5f * (noise.next() - low);
      band += 0.2f * (low - band);
      const double v = 0.22 * std::sin(kTau * 980.0 * t + 4.0 * std::sin(kTau * 7.0 * t)) +
                       0.14 * std::sin(kTau * 1460.0 * t + 3.0 * std::sin(kTau * 5.0 * t)) + 0.5 * (low - band);
      out[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
  });
}

// The city: a low roar of traffic, cars swelling past and a horn far off now and then.
Clip ambience(int rate) {
  return loopable(rate, 8.0, 0.5, [rate](std::vector<float>& out) {
    Noise noise;
    float low = 0.0f, lower = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      low += 0.03f * (noise.next() - low);
      lower += 0.05f * (low - lower);
      double v = lower * 3.0;
      // Cars passing: hums that swell and fade, a whole number of times in the 8 s.
      const double pass[3][3] = {{82.0, 1.0, 0.0}, {104.0, 2.0, 1.3}, {67.0, 3.0, 0.4}};
      for (const auto& p : pass) {
        const double swell = std::pow(std::sin(kTau * p[1] * t / 16.0 + p[2]), 2.0);
        v += 0.06 * swell * swell * (std::sin(kTau * p[0] * t) + 0.4 * std::sin(kTau * 2.0 * p[0] * t));
      }
      // Horns far off.
      for (const double at : {2.1, 5.6}) {
        const double u = t - at;
        if (u < 0 || u > 0.35) continue;
        const double env = std::sin(std::numbers::pi * u / 0.35);
        v += 0.05 * env * (std::sin(kTau * 415.0 * u) + std::sin(kTau * 523.0 * u));
      }
      out[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
  });
}

// The menus' music: 16 s in A with a flattened second, the Gulf's colour: a
// plucked arpeggio, a bass, a flute line and a hand drum, 120 beats a minute.
Clip menu_theme(int rate) {
  constexpr double kBeat = 0.5;
  constexpr int kBars = 8;
  const std::size_t n = static_cast<std::size_t>(std::lround(rate * kBeat * 4 * kBars));
  Clip c{std::vector<float>(n, 0.0f)};
  // A note added into the clip; what rings past the end comes round to its start.
  auto add = [&](double start, double length, auto&& wave) {
    const std::size_t first = static_cast<std::size_t>(std::lround(start * rate));
    const std::size_t count = static_cast<std::size_t>(std::lround(length * rate));
    for (std::size_t k = 0; k < count; ++k) c.samples[(first + k) % n] += static_cast<float>(wave(static_cast<double>(k) / rate));
  };
  auto pitch = [](int semitones, double base) { return base * std::pow(2.0, semitones / 12.0); };
  // Chords as semitones over A: A major, B flat major, G minor.
  const int chords[kBars][3] = {{0, 4, 7}, {1, 5, 8}, {0, 4, 7}, {-2, 1, 5}, {0, 4, 7}, {1, 5, 8}, {-2, 1, 5}, {0, 4, 7}};
  const int melody[kBars][4] = {{12, 10, 8, 7}, {8, 7, 5, 4}, {4, 5, 7, 4}, {10, 8, 5, 1},
                                {0, 4, 7, 12}, {13, 12, 10, 8}, {10, 8, 5, 4}, {1, 0, 99, 99}};
  const int arp[8] = {0, 1, 2, 3, 2, 1, 0, 2};  // chord tones; 3 is the root an octave up
  const char drums[9] = "D.T.DT.T";
  Noise noise;
  for (int bar = 0; bar < kBars; ++bar) {
    const double t0 = bar * 4 * kBeat;
    const int* chord = chords[bar];
    for (int e = 0; e < 8; ++e) {
      const int tone = arp[e] == 3 ? chord[0] + 12 : chord[arp[e]];
      const double f = pitch(tone, 220.0);
      add(t0 + e * kBeat / 2, 0.6, [f](double u) {
        const double env = std::min(1.0, u / 0.004) * std::exp(-u * 7.0);
        return 0.09 * env * (std::sin(kTau * f * u) + 0.5 * std::sin(kTau * 2 * f * u) + 0.25 * std::sin(kTau * 3 * f * u));
      });
      if (drums[e] == 'D') {
        add(t0 + e * kBeat / 2, 0.3, [](double u) {
          return 0.32 * std::exp(-u * 16.0) * std::sin(kTau * (60.0 * u + 45.0 * (1.0 - std::exp(-u * 30.0)) / 30.0));
        });
      } else if (drums[e] == 'T') {
        std::vector<float> hit(static_cast<std::size_t>(0.08 * rate));
        float last = 0.0f;
        for (float& x : hit) {
          const float w = noise.next();
          x = w - last;  // the noise's edges: a dry, high tap
          last = w;
        }
        add(t0 + e * kBeat / 2, 0.08, [&hit, rate](double u) {
          const std::size_t k = std::min(hit.size() - 1, static_cast<std::size_t>(u * rate));
          return 0.07 * std::exp(-u * 70.0) * hit[k];
        });
      }
    }
    for (int b : {0, 2}) {
      const double f = pitch(chord[0], 110.0);
      add(t0 + b * kBeat, 1.0, [f](double u) {
        const double env = std::min(1.0, u / 0.01) * std::exp(-u * 3.0);
        return 0.16 * env * (std::sin(kTau * f * u) + 0.4 * std::sin(kTau * 2 * f * u));
      });
    }
    for (int q = 0; q < 4; ++q) {
      if (melody[bar][q] == 99) continue;
      const double f = pitch(melody[bar][q], 440.0);
      add(t0 + q * kBeat, 0.6, [f](double u) {
        const double env = std::min(1.0, u / 0.03) * std::exp(-u * 4.0);
        const double vibrato = 0.004 * std::sin(kTau * 5.0 * u) * std::min(1.0, u / 0.2);
        return 0.11 * env * (std::sin(kTau * f * u * (1.0 + vibrato)) + 0.3 * std::sin(kTau * 2 * f * u));
      });
    }
  }
  float peak = 0.0f;
  for (float x : c.samples) peak = std::max(peak, std::abs(x));
  if (peak > 0.0f)
    for (float& x : c.samples) x *= 0.7f / peak;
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
  clips["footstep"] = footstep(rate);
  clips["impact"] = impact(rate);
  clips["tyres"] = tyres(rate);
  clips["ambience"] = ambience(rate);
  clips["menu_theme"] = menu_theme(rate);
  return clips;
}

Mixer::Mixer(int sample_rate, DebugLog& log) : rate_(sample_rate), log_(log), clips_(synthesise_clips(sample_rate)) {}

void Mixer::sync(const Scene* scene, float listener_volume) {
  listener_ = std::clamp(listener_volume, 0.0f, 1.0f);
  for (auto& [k, v] : voices_) v.attached = v.stopped = false;
  std::vector<std::uint64_t> started;  // voices begun at this sync
  if (scene) {
    // The scene keeps its sources and cameras in lists of their own: no walk
    // of the whole tree each frame. The ears are the drawing camera's;
    // without one every source is heard from the middle.
    const Camera* cam = drawing_camera(*scene);
    Listener ears;
    if (cam) ears = {cam->object().position(), cam->object().right()};
    for (Component* c : scene->all_of<AudioSource>()) {
      const auto* source = static_cast<const AudioSource*>(c);
      if (!source->live()) continue;
      Object& o = c->object();
      const std::uint64_t k = key(source->handle());
      auto it = voices_.find(k);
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
        v.clip_name = source->clip;
        v.plays = source->plays();
        it = voices_.insert_or_assign(k, v).first;
        started.push_back(k);
      }
      Voice& v = it->second;
      v.attached = true;
      v.pitch = std::max(source->pitch, 0.0f);
      const StereoGain g = source_gain(*source, o.position(), ears);
      v.left = g.left;
      v.right = g.right;
      v.loop = source->loop;
      v.spatial = source->spatial;
    }
  }
  // Music that the next scene plays on goes on where it was, not from its start.
  for (std::uint64_t k : started) {
    Voice& fresh = voices_.at(k);
    if (!fresh.loop || fresh.spatial) continue;
    for (auto& [other, old] : voices_) {
      if (other == k || old.attached || !old.loop || old.spatial || old.clip_name != fresh.clip_name) continue;
      fresh.position = old.position;
      old.done = true;
      break;
    }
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
  v.clip_name = clip;
  v.left = v.right = volume;
  v.attached = false;
  loose_.push_back(v);
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
  auto play = [&](Voice& v) {
    if (v.done || !v.clip) return;
    const Clip& clip = *v.clip;
    const double length = static_cast<double>(clip.samples.size());
    // The gains glide from where the last buffer left them to the new ones.
    const float from_l = (v.at_left < 0 ? v.left : v.at_left) * listener_;
    const float from_r = (v.at_right < 0 ? v.right : v.at_right) * listener_;
    const float to_l = v.left * listener_, to_r = v.right * listener_;
    v.at_left = v.left;
    v.at_right = v.right;
    const bool silent = from_l <= 0.0f && from_r <= 0.0f && to_l <= 0.0f && to_r <= 0.0f;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.loop) {
          v.done = true;
          return;
        }
        v.position = std::fmod(v.position, length);
      }
      if (!silent) {
        const float a = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 1.0f;
        const float x = sample_at(clip, v.position, v.loop);
        out[2 * i] += (from_l + (to_l - from_l) * a) * x;
        out[2 * i + 1] += (from_r + (to_r - from_r) * a) * x;
      }
      v.position += v.pitch;
    }
  };
  for (auto& [k, v] : voices_) play(v);
  for (Voice& v : loose_) play(v);
  // A soft knee instead of hard clipping when several loud clips meet.
  for (int i = 0; i < 2 * frames; ++i) {
    const float x = out[i];
    out[i] = std::abs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
  }
}

}  // namespace engine::view
