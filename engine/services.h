// The services every component reaches through one context object: the
// progress store, settings, ads, outside links, the debug log, the audio
// volume, the clock and input.
#pragma once

namespace engine {

class AdService;
class Clock;
class DebugLog;
class Input;
class LinkOpener;
class ProgressStore;
struct Settings;

// Global for the whole run: survives scene loads and is not stored.
struct AudioState {
  float listener_volume = 1.0f;
};

struct Services {
  ProgressStore& store;
  Settings& settings;
  AdService& ads;
  LinkOpener& links;
  DebugLog& log;
  AudioState& audio;
  Clock& clock;
  Input& input;
};

}  // namespace engine
