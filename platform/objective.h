// The objective line under the cash: what the mission last told the player
// to do, in its own words, shown in free play while the map is up. It
// listens to the mission's subtitle, so every mission gets it without a
// line of its own: briefings and dialogue are read as they are shown.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "platform/minimap.h"

#include <string>
#include <string_view>

namespace platform {

// Whether a subtitle line tells the player to do something ("Go and meet
// lord mendez at west town park"), as opposed to talk ("Yeah No Problem").
bool is_instruction(std::string_view line);
// A subtitle line as an objective: without its speaker ("Dealer : "), runs
// of dots and marks shortened, blanks trimmed, the first letter upper case.
// A line longer than `most` characters keeps only its sentences that give
// an order, and is cut at a word after that if it must be.
std::string objective_text(std::string_view line, std::size_t most = 64);

// On a Text object of the HUD; an Image beside it is the plate behind the
// words, shown only while there are words.
class ObjectiveLine : public engine::Component {
 public:
  engine::ComponentRef<engine::Text> subtitle;  // the mission's subtitle
  engine::ComponentRef<Minimap> map;            // empty: the scene's first map
  // Shown with a goal on the map before the mission has said anything.
  std::string fallback = "Follow the route on the map";
  float plateAlpha = 0.55f;

  // The objective as last worked out, "" before there is one.
  const std::string& objective() const { return objective_; }

  void update() override;
  static void describe(engine::TypeBuilder<ObjectiveLine>& t);

 private:
  Minimap* the_map();
  void heard(const std::string& line);
  void show(const std::string& text);

  std::string objective_;
  std::string last_seen_;      // the subtitle as it read last frame
  std::string break_opening_;  // the first line said while the map was away
  bool break_instructed_ = false;
  bool was_playing_ = false;
  float width_ = 0.0f;  // the widest the plate may be: the scene's width
};

void register_objective_types(engine::TypeRegistry& types);

}  // namespace platform
