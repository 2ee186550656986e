// Reads content/build.json.
#include "engine/build_list.h"

#include "engine/errors.h"
#include "engine/json_doc.h"

#include <filesystem>

namespace engine {

// Scene names are kept in file order, so an index in the list is the build position, and paths are
// built from the directory remembered at load.
BuildList BuildList::load(const std::string& content_dir) {
  BuildList list;
  list.content_dir_ = content_dir;
  const std::string path = content_dir + "/build.json";
  if (!std::filesystem::exists(path)) return list;
  JsonDoc doc;
  try {
    doc = load_json_doc(path);
  } catch (const std::exception& e) {
    // Whatever the reader reports leaves as LoadError with its message kept, so callers have one
    // type to catch.
    throw LoadError(e.what());
  }
  const auto& root = doc.root;
  // The order matters: value() throws on a non-object, and a const lookup of \"scenes\" needs the
  // key to exist.
  if (!root.is_object() || root.value("format", 0) != 1 || !root.contains("scenes") || !root["scenes"].is_array())
    throw LoadError(path + ":1: a build list reads { \"format\": 1, \"scenes\": [\"Name\", ...] }");
  for (std::size_t i = 0; i < root["scenes"].size(); ++i) {
    const auto& name = root["scenes"][i];
    if (!name.is_string() || name.get<std::string>().empty())
      throw LoadError(path + ":" + std::to_string(doc.line_of("/scenes/" + std::to_string(i))) +
                      ": a scene name must be a non-empty string");
    list.names_.push_back(name.get<std::string>());
  }
  return list;
}

std::optional<int> BuildList::index_of(const std::string& name) const {
  // With a name listed twice, the first position wins.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string BuildList::file_of(const std::string& name) const { return content_dir_ + "/scenes/" + name + ".json"; }

}  // namespace engine
