// Screenshots: the view gives every scene this system so that game code can
// save a picture of the screen; headless scenes have none.
#pragma once

#include "engine/engine.h"
#include "engine/scene.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class ScreenCapture : public SceneSystem {
 public:
  // Saves the screen under `path`; true when the picture will be written.
  using Saver = std::function<bool(const std::string& path)>;
  explicit ScreenCapture(Saver saver) : saver_(std::move(saver)) {}
  bool save(const std::string& path) { return saver_ && saver_(path); }

 private:
  Saver saver_;
};

// Gives every later scene, and the current one, a capture that calls `saver`.
inline void install_screen_capture(Engine& engine, const ScreenCapture::Saver& saver) {
  engine.add_system_factory([saver](Scene&) { return std::make_unique<ScreenCapture>(saver); });
  if (Scene* scene = engine.scene()) scene->add_system(std::make_unique<ScreenCapture>(saver));
}

}  // namespace engine
