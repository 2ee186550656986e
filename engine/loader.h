// The scene loader: builds a scene from its JSON file with comments, its
// includes and its prefabs. References are paths of object names; a load
// either succeeds whole or throws LoadError naming the file, the line and
// the object path, and nothing of it is ever shown.
//
// Scene file:   { "format": 1, "objects": [ OBJECT... ] }
// OBJECT:       { "name": "...", "tag": "...", "active": bool,
//                 "position": [x,y,z], "rotation": [x,y,z] (degrees), "scale": [x,y,z],
//                 "rect": { "anchor": "top", "pos": [x,y], "size": [w,h] },
//                 "components": [ { "type": "Name", "enabled": bool, FIELD: VALUE... } ],
//                 "children": [ OBJECT... ] }
//             | { "include": "file.json" }     objects of scenes/file.json spliced in here
//             | { "prefab": "name", ...OBJECT keys override the prefab root...,
//                 "set": { "Child/Sub:Type.field": VALUE, ":Type.field": VALUE } }
// Prefab file:  { "format": 1, "object": OBJECT }  in prefabs/NAME.json
// References:   "/A/B" (from the scene root), "./A/B" (from the root of the
//               prefab they are written in; "./" is that root), either with
//               ":Type" for a component.
#pragma once

#include "engine/json_doc.h"
#include "engine/registry.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;
class Object;
class Scene;

// Resolves "/A/B" from the scene root and "./A/B" from a base object (the
// root of the prefab a reference is written in; the scene root when none).
class PathResolver : public RefResolver {
 public:
  PathResolver(const Engine& engine, const Scene& scene, const Object* base = nullptr)
      : engine_(engine), scene_(scene), base_(base) {}
  Object& object_at(const std::string& path) const override;
  void check_template(const Template& t) const override;

 private:
  const Engine& engine_;
  const Scene& scene_;
  const Object* base_;
};

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine);

  std::unique_ptr<Scene> load_file(const std::string& scene_name, int build_index, const std::string& path);
  std::unique_ptr<Scene> load_text(const std::string& scene_name, const std::string& text, const std::string& label);
  // Builds a prefab's objects into a running scene, inactive hooks aside
  // (the caller activates the result).
  Object& build_prefab(Scene& scene, const std::string& prefab, Object* parent);

  static bool prefab_exists(const Engine& engine, const std::string& prefab);

 private:
  Engine& engine_;
};

}  // namespace engine
