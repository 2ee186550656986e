// Sound: clips synthesised at start-up and a mixer that plays the scene's
// audio sources in stereo. The mixer is told the sources once a frame on the
// main thread (sync) and fills the sound card's buffer on the audio thread
// (mix); the window holds the device lock around sync, so the two never
// overlap. Spatial sources are placed by their distance and side from the
// camera that draws; gains glide over a buffer, so a moving source never clicks.
//
// Clips, by the names content gives AudioSource.clip:
//   "engine"      a looping motor hum; the source's pitch bends it (revs)
//   "tyres"       a looping tyre squeal, for a skid
//   "shot"        a gun shot          "explosion"  a blast with a long rumble
//   "impact"      a hard knock (a body landing, a car hitting something)
//   "footstep"    one step on a pavement
//   "phone"       two rings and a pause, loopable
//   "pickup"      a rising chime      "click"      a short tick, for buttons
//   "ambience"    the city's hum, 8 s, loopable
//   "menu_theme"  the menus' music, 16 s, loopable; a theme that plays on in
//                 the next scene's source of the same clip goes on where it was
#pragma once

#include "engine/handle.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AudioSource;
class DebugLog;
class Object;
class Scene;
}  // namespace engine

namespace engine::view {

struct Clip {
  std::vector<float> samples;  // mono, [-1, 1]
};

// Every clip of the game, made from oscillators and noise (nothing is read from disk).
std::map<std::string, Clip, std::less<>> synthesise_clips(int sample_rate);

class Mixer {
 public:
  Mixer(int sample_rate, DebugLog& log);

  // Main thread: starts, follows and stops voices for the scene's live
  // sources. A source that is played again restarts its clip; one that is
  // stopped ends its clip at once; one that goes away (hidden, disabled,
  // destroyed, another scene) ends a looping clip and lets a one-shot finish.
  void sync(const Scene* scene, float listener_volume);
  // A clip not tied to any source (the button click).
  void play_once(const std::string& clip, float volume = 1.0f);

  // Audio thread: fills `out` with `frames` stereo frames (left, right, ...),
  // the voices scaled by the listener volume and kept within [-1, 1].
  void mix(float* out, int frames);

  int sample_rate() const { return rate_; }
  std::size_t voices() const { return voices_.size(); }

 private:
  struct Voice {
    const Clip* clip = nullptr;
    std::string clip_name;
    double position = 0.0;  // in samples of the clip
    float pitch = 1.0f;
    float left = 1.0f, right = 1.0f;        // the gains it glides to
    float at_left = -1.0f, at_right = -1.0f;  // where the last buffer ended (-1: start at the target)
    bool loop = false;
    bool spatial = false;
    int plays = 0;          // the source's play count this voice belongs to
    bool attached = true;   // its source was seen playing at the last sync
    bool stopped = false;   // its source was seen, not playing
    bool done = false;
  };

  int rate_;
  DebugLog& log_;
  std::map<std::string, Clip, std::less<>> clips_;
  std::map<std::uint64_t, Voice> voices_;  // by the source's handle
  std::vector<Voice> loose_;               // one-shots whose source has gone
  std::set<std::string> unknown_;          // clip names already reported
  float listener_ = 1.0f;
};

}  // namespace engine::view
