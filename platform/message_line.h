// The short message line of a screen: a few words of feedback ("Not enough
// cash") that show for a moment and fade. It also tells the player when an
// outside link went to the browser (or could not), whoever opened it, so
// every screen with a message line gets that for nothing.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/registry.h"

#include <string>

namespace engine {
class Scene;
}

namespace platform {

// On a Text object; an Image beside it is the plate behind the words.
// Counts real time, so a message shown while the game is paused still goes.
class MessageLine : public engine::Component {
 public:
  float seconds = 2.5f;    // how long a message stays, its fade included
  float fade = 0.4f;       // the last part of it, fading out
  float plateAlpha = 0.7f;

  void show(const std::string& text);
  const std::string& message() const { return message_; }

  void awake() override;
  void update() override;
  static void describe(engine::TypeBuilder<MessageLine>& t);

 private:
  void paint();
  void watch_links();

  std::string message_;
  float left_ = 0.0f;
  float width_ = 0.0f;  // the widest the plate may be: the scene's width
  engine::Color text_color_{1.0f, 1.0f, 1.0f, 1.0f};
  std::size_t links_opened_ = 0;
  int links_refused_ = 0, links_failed_ = 0;
};

// Shows the text on the scene's first live message line; false when it has none.
bool show_message(const engine::Scene& scene, const std::string& text);

void register_message_types(engine::TypeRegistry& types);

}  // namespace platform
