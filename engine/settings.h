// Settings read from a JSON file over built-in defaults: the outside
// addresses, the vehicle enter/exit key, the frame time and whether the
// window shows interstitial ads.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Settings {
  std::string social_page_url = "https://www.example.com/sheikh-studio";
  std::string privacy_policy_url = "https://www.example.com/sheikh-studio/privacy";
  std::string store_page_url = "https://www.example.com/sheikh-studio/more-games";
  std::string vehicle_enter_exit_key = "f";  // lower-case key name, as Input names keys
  double frame_time = 1.0 / 60.0;            // seconds of real time per frame
  // The window's stand-in for interstitial videos: off, a screen change
  // shows nothing; on, a card the player closes. Requests are counted either way.
  bool interstitial_ads = false;

  // Reads a JSON object (comments allowed) whose keys are the member names
  // above; missing keys keep their defaults. Unknown keys, wrong value kinds,
  // a non-positive frame time or an unreadable file throw SettingsError naming
  // the file and the key.
  static Settings load_file(const std::string& path);
};

}  // namespace engine
