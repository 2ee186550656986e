// The pictures that UI images and GUI textures name: a few plain colours
// built in ("black", "white", ...) and content/pictures/NAME.png loaded on
// first use. A name that is neither draws as plain white (tinted by the
// element's colour), with one log line.
#pragma once

#include "engine/color.h"
#include "engine/view/gl.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {
class DebugLog;
}

namespace engine::view {

// The colour of a built-in plain picture, if `name` is one.
std::optional<Color> plain_picture(const std::string& name);

class Pictures {
 public:
  Pictures(std::string content_dir, DebugLog& log) : dir_(std::move(content_dir) + "/pictures/"), log_(log) {}
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  struct Picture {
    GLuint texture = 0;  // 0: a plain colour
    Color color;         // what to multiply the element's colour with
    int width = 0, height = 0;
  };
  // "" and unknown names give plain white.
  const Picture& get(const std::string& name);

 private:
  std::string dir_;
  DebugLog& log_;
  std::map<std::string, Picture, std::less<>> cache_;
};

}  // namespace engine::view
