// The build list (content/build.json): the scenes of the game in build
// order. Position 0 is the scene the game opens with.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class BuildList {
 public:
  // Reads DIR/build.json: { "format": 1, "scenes": ["Splash", "MainMenu", ...] };
  // scene NAME lives in DIR/scenes/NAME.json. A missing build.json gives an
  // empty list; a malformed one throws LoadError.
  static BuildList load(const std::string& content_dir);

  const std::vector<std::string>& names() const { return names_; }
  std::optional<int> index_of(const std::string& name) const;
  std::string file_of(const std::string& name) const;  // DIR/scenes/NAME.json

 private:
  std::string content_dir_;
  std::vector<std::string> names_;
};

}  // namespace engine
