// The advertising service: interstitial and rewarded video requests, a ready
// flag and the reward callback. The game never waits for an ad; headless,
// requests are counted and a reward is granted on command; in the window a
// presenter shows each ad that is ready (and grants a rewarded video's
// reward once it has been watched).
#pragma once

#include <functional>

namespace engine {

class InputJournal;

enum class AdKind { Interstitial, Rewarded };

class AdService {
 public:
  // Counted whether or not an ad is ready; shown only when ready.
  void show_interstitial();
  void show_rewarded();

  bool ready() const { return ready_; }
  void set_ready(bool ready) { ready_ = ready; }

  // Called when the player has watched a rewarded video to its end.
  void set_reward_callback(std::function<void()> callback) { on_reward_ = std::move(callback); }
  // Shows the ads that are ready; none: they are only counted.
  void set_presenter(std::function<void(AdKind)> presenter) { presenter_ = std::move(presenter); }
  // The network (or the console) reports a finished rewarded video.
  void grant_reward();
  // Every reward granted from now on is also written to the journal (the engine's own).
  void set_journal(const InputJournal* journal) { journal_ = journal; }

  int interstitial_requests() const { return interstitial_requests_; }
  int rewarded_requests() const { return rewarded_requests_; }
  int interstitials_shown() const { return interstitials_shown_; }
  int rewarded_shown() const { return rewarded_shown_; }

 private:
  bool ready_ = true;
  std::function<void()> on_reward_;
  std::function<void(AdKind)> presenter_;
  int interstitial_requests_ = 0;
  int rewarded_requests_ = 0;
  int interstitials_shown_ = 0;
  int rewarded_shown_ = 0;
  const InputJournal* journal_ = nullptr;
};

}  // namespace engine
