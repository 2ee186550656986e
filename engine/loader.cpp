// Builds scenes and prefabs from JSON files. Objects are created first, in
// file order; fields are set in a second pass, once every object a reference
// may name exists; prefab overrides ("set") come last.
#include "engine/loader.h"

#include "engine/engine.h"

#include <filesystem>
#include <memory>
#include <set>

namespace engine {

namespace {

// Turns parsed scene and prefab JSON into objects and components inside a Scene. A Build serves
// one load: objects(), include() and object() call each other down the JSON tree, creating objects
// at once and queuing pointers to the field and override values, which finish() later writes
// through a PathResolver. Those queues point into the parsed documents, so the documents must
// outlive finish(). Errors surface as LoadError; SceneLoader then drops the unfinished scene or,
// for a prefab built into an existing scene, takes the added objects out again.
constexpr int kMaxNesting = 32;

// Extends a JSON Pointer by one key, escaping as the standard asks: key "a/b" under "/objects/0"
// gives "/objects/0/a~1b". Working character by character keeps the "~" of an escape from being
// escaped again. Error lines are looked up by these pointers.
std::string child_ptr(const std::string& ptr, const std::string& key) {
  std::string out = ptr + "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}
std::string child_ptr(const std::string& ptr, std::size_t index) { return ptr + "/" + std::to_string(index); }

// Checks the length and each element before writing, so a false return leaves the output as it
// was.
bool read_vec3(const nlohmann::json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& e : j)
    if (!fits_float(e)) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

bool read_vec2(const nlohmann::json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !fits_float(j[0]) || !fits_float(j[1])) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// One load: the documents it opened and the work left for the second pass.
class Build {
 public:
  Build(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

  // Top-level objects get no parent and no base, so "./" paths written here start at the scene
  // root.
  void scene_file(const JsonDoc& doc) {
    const auto& root = doc.root;
    if (!root.is_object()) fail(doc, "", nullptr, "a scene file is an object { \"format\": 1, \"objects\": [...] }");
    check_format(doc);
    // Unknown keys are errors, so that a misspelt key is reported instead of being ignored.
    for (const auto& [key, _] : root.items())
      if (key != "format" && key != "objects") fail(doc, child_ptr("", key), nullptr, "unknown key \"" + key + "\"");
    if (!root.contains("objects") || !root["objects"].is_array())
      fail(doc, "", nullptr, "a scene file needs an \"objects\" list");
    objects(doc, root["objects"], "/objects", nullptr, nullptr, 0);
  }

  // Entry point for a prefab asked for by code: no document named it, hence the null source. The
  // result is incomplete until finish() has run.
  Object& prefab_root(const std::string& name, Object* parent) {
    const JsonDoc& doc = open_prefab(name, nullptr, "");
    return object(doc, doc.root["object"], "/object", parent, nullptr, 1, true);
  }

  // The second pass: fields, then overrides.
  void finish() {
    for (const PendingFields& p : fields_) {
      PathResolver resolver(engine_, scene_, p.base);
      for (const auto& [key, value] : p.desc->items()) {
        // component() has already dealt with these two keys; neither is a field to look up.
        if (key == "type" || key == "enabled") continue;
        set_field(*p.doc, child_ptr(p.pointer, key), *p.component, key, value, resolver);
      }
    }
    // Overrides run in the order they were queued. object() queues its own "set" after everything
    // inside its prefab, so when an outer and an inner override hit the same field, the outer one
    // is written last and wins.
    for (const PendingSet& s : sets_) {
      // Splitting at the last colon and last dot lets object names contain dots. In
      // "Child/Sub:Type.field" the colon is at 9 and the dot at 14, so the type is the 4
      // characters from 10 and the field starts at 15. "a.b:Type" fails because its dot comes
      // before the colon.
      const auto colon = s.key.rfind(':');
      const auto dot = s.key.rfind('.');
      if (colon == std::string::npos || dot == std::string::npos || dot < colon)
        fail(*s.doc, s.pointer, s.root, "an override reads \"Child/Path:Type.field\", not \"" + s.key + "\"");
      std::string rel = s.key.substr(0, colon);
      Object* target = s.root;
      // An empty path, as in ":Type.field", or "." means the prefab's root itself.
      if (!rel.empty() && rel != ".") {
        target = scene_.at_path_below(*s.root, "/" + rel);
        if (!target) fail(*s.doc, s.pointer, s.root, "no object \"" + rel + "\" in this prefab");
      }
      const std::string type = s.key.substr(colon + 1, dot - colon - 1);
      // get() returns the first component with that type name, so with two of a type on one object
      // an override reaches the first.
      Component* c = target->get(type);
      if (!c) fail(*s.doc, s.pointer, target, "no " + type + " here to override");
      PathResolver resolver(engine_, scene_, s.base);
      set_field(*s.doc, s.pointer, *c, s.key.substr(dot + 1), *s.value, resolver);
    }
  }

 private:
  // Field values of one component, waiting for finish(). desc points at the component's entry
  // inside doc, and base is where "./" paths in its values start.
  struct PendingFields {
    Component* component;
    const JsonDoc* doc;
    std::string pointer;
    const nlohmann::json* desc;
    const Object* base;
  };
  // One "set" entry. root is the prefab instance it applies to, while doc, pointer and base belong
  // to the place where the override was written, so errors and "./" paths refer to that place.
  struct PendingSet {
    Object* root;
    std::string key;
    const nlohmann::json* value;
    const JsonDoc* doc;
    std::string pointer;
    const Object* base;
  };

  // Builds "FILE:LINE: /Object/Path: message", with "/" when no object is given. Callers rely on
  // it not returning: the code after a failed check uses the value as valid.
  [[noreturn]] void fail(const JsonDoc& doc, const std::string& pointer, const Object* at, const std::string& what) {
    throw LoadError(doc.file + ":" + std::to_string(doc.line_of(pointer)) + ": " + (at ? at->path() : "/") + ": " +
                    what);
  }

  // Callers check first that the root is an object. The comparison is with the number 1, so the
  // string "1" is refused.
  void check_format(const JsonDoc& doc) {
    if (!doc.root.contains("format")) fail(doc, "", nullptr, "missing \"format\": 1");
    if (doc.root["format"] != 1) fail(doc, "/format", nullptr, "unsupported format " + doc.root["format"].dump());
  }

  // The reference stays valid for the life of this Build: docs_ shares ownership, and growing the
  // vector moves the pointers, not the documents. from and pointer say which entry asked for the
  // file, so a missing file is reported there.
  const JsonDoc& load(const std::string& path, const JsonDoc* from, const std::string& pointer, const Object* at) {
    if (!std::filesystem::exists(path)) {
      if (from) fail(*from, pointer, at, "no such file: " + path);
      throw LoadError("no such file: " + path);
    }
    try {
      docs_.push_back(load_json_doc_cached(path));
    } catch (const JsonSyntaxError& e) {
      throw LoadError(e.what());  // already "FILE:LINE:COLUMN: message"
    } catch (const std::exception& e) {
      // Other errors come without a position, so they are pinned to the entry that named the file.
      if (from) fail(*from, pointer, at, e.what());
      throw LoadError(e.what());
    }
    return *docs_.back();
  }

  // Subfolders are allowed: "ui/button" opens prefabs/ui/button.json. The ".." test looks anywhere
  // in the name, so "a..b" is refused too. prefab_exists() applies the same name rules; change
  // both together.
  const JsonDoc& open_prefab(const std::string& name, const JsonDoc* from, const std::string& pointer,
                             const Object* at = nullptr) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
      // Copied at run time, a template has no file that named it.
      if (!from) throw LoadError("bad prefab name \"" + name + "\"");
      fail(*from, pointer, at, "bad prefab name \"" + name + "\"");
    }
    const JsonDoc& doc = load(engine_.content_dir() + "/prefabs/" + name + ".json", from, pointer, at);
    if (!doc.root.is_object()) fail(doc, "", nullptr, "a prefab file is an object { \"format\": 1, \"object\": {...} }");
    check_format(doc);
    if (!doc.root.contains("object") || !doc.root["object"].is_object())
      fail(doc, "", nullptr, "a prefab file needs an \"object\"");
    return doc;
  }

  // Creates the entries of one list in order. Depth counts prefabs and includes, not "children"
  // levels, which pass it on unchanged, so a deep plain hierarchy does not use up the limit.
  void objects(const JsonDoc& doc, const nlohmann::json& list, const std::string& pointer, Object* parent,
               const Object* base, int depth) {
    if (!list.is_array()) fail(doc, pointer, parent, "expected a list of objects");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& entry = list[i];
      const std::string ptr = child_ptr(pointer, i);
      if (entry.is_object() && entry.contains("include")) {
        include(doc, entry, ptr, parent, base, depth);
      } else {
        object(doc, entry, ptr, parent, base, depth, false);
      }
    }
  }

  // Splices another file's objects in at this level: parent and base pass through unchanged. The
  // path is taken from scenes/, not from the folder of the including file.
  void include(const JsonDoc& doc, const nlohmann::json& entry, const std::string& ptr, Object* parent,
               const Object* base, int depth) {
    if (entry.size() != 1 || !entry["include"].is_string())
      fail(doc, ptr, parent, "an include reads { \"include\": \"file.json\" } and nothing else");
    const std::string rel = entry["include"].get<std::string>();
    if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos)
      fail(doc, child_ptr(ptr, "include"), parent, "bad include path \"" + rel + "\"");
    if (depth >= kMaxNesting) fail(doc, ptr, parent, "includes nest too deep");
    const std::string path = engine_.content_dir() + "/scenes/" + rel;
    // Canonical paths make "a.json" and "./a.json" count as one file. The set covers the whole
    // load, so a repeat is caught even from another file, and a circle of includes ends here. The
    // weak form accepts a missing file, leaving load() to report it.
    if (!included_.insert(std::filesystem::weakly_canonical(path).string()).second)
      fail(doc, child_ptr(ptr, "include"), parent, "\"" + rel + "\" is included twice");
    const JsonDoc& inc = load(path, &doc, child_ptr(ptr, "include"), parent);
    if (!inc.root.is_object()) fail(inc, "", nullptr, "an included file is an object { \"format\": 1, \"objects\": [...] }");
    check_format(inc);
    if (!inc.root.contains("objects")) fail(inc, "", nullptr, "an included file needs an \"objects\" list");
    objects(inc, inc.root["objects"], "/objects", parent, base, depth + 1);
  }

  // Makes one object and its branch. For a prefab entry the inner call first builds the root from
  // the prefab's own file; the keys present here are then applied on top and the rest keep the
  // prefab's values. Until the object exists, errors name the parent.
  Object& object(const JsonDoc& doc, const nlohmann::json& desc, const std::string& ptr, Object* parent,
                 const Object* base, int depth, bool is_prefab_root) {
    if (!desc.is_object()) fail(doc, ptr, parent, "an object entry must be a JSON object");
    // Stops a prefab that contains itself: each level adds one to depth, and depth 32 is refused.
    if (depth >= kMaxNesting) fail(doc, ptr, parent, "prefabs nest too deep (does a prefab contain itself?)");

    Object* made = nullptr;
    if (desc.contains("prefab")) {
      if (!desc["prefab"].is_string()) fail(doc, child_ptr(ptr, "prefab"), parent, "a prefab name is a string");
      const JsonDoc& pdoc = open_prefab(desc["prefab"].get<std::string>(), &doc, child_ptr(ptr, "prefab"), parent);
      const nlohmann::json& pspec = pdoc.root["object"];
      if (pspec.contains("prefab") || pspec.contains("set")) fail(pdoc, "/object", nullptr, "a prefab's root cannot itself be a prefab");
      // The prefab gets no outer base because its root becomes the base for paths in its own file.
      // Components and children written in this entry still use the base of the file they stand
      // in.
      made = &object(pdoc, pspec, "/object", parent, nullptr, depth + 1, true);
    } else {
      if (desc.contains("set")) fail(doc, child_ptr(ptr, "set"), parent, "\"set\" overrides a prefab's fields; this is no prefab");
      std::string name = "Object";
      if (desc.contains("name")) {
        // Paths are split at '/', so a name holding one could not be looked up.
        if (!desc["name"].is_string() || desc["name"].get<std::string>().empty() ||
            desc["name"].get<std::string>().find('/') != std::string::npos)
          fail(doc, child_ptr(ptr, "name"), parent, "a name is a non-empty string without '/'");
        name = desc["name"].get<std::string>();
      }
      made = &scene_.create_object(name, parent);
    }
    Object& o = *made;
    static const std::set<std::string> kKeys{"name", "tag",  "active",     "position", "rotation", "scale",
                                             "rect", "components", "children", "prefab",   "set"};
    // Checked after creation so that the error can give the new object's path.
    for (const auto& [key, _] : desc.items())
      if (!kKeys.count(key)) fail(doc, child_ptr(ptr, key), &o, "unknown object key \"" + key + "\"");
    // Inside a prefab, "./" paths start at the prefab's root.
    const Object* own_base = is_prefab_root ? &o : base;

    if (desc.contains("name")) {
      if (!desc["name"].is_string() || desc["name"].get<std::string>().empty())
        fail(doc, child_ptr(ptr, "name"), &o, "a name is a non-empty string");
      o.set_name(desc["name"].get<std::string>());
    }
    if (desc.contains("tag")) {
      if (!desc["tag"].is_string()) fail(doc, child_ptr(ptr, "tag"), &o, "a tag is a string");
      o.set_tag(desc["tag"].get<std::string>());
    }
    if (desc.contains("active")) {
      if (!desc["active"].is_boolean()) fail(doc, child_ptr(ptr, "active"), &o, "\"active\" is true or false");
      o.set_active(desc["active"].get<bool>());
    }
    glm::vec3 v;
    if (desc.contains("position")) {
      if (!read_vec3(desc["position"], v)) fail(doc, child_ptr(ptr, "position"), &o, "a position is [x, y, z]");
      o.set_local_position(v);
    }
    if (desc.contains("rotation")) {
      if (!read_vec3(desc["rotation"], v)) fail(doc, child_ptr(ptr, "rotation"), &o, "a rotation is [x, y, z] in degrees");
      // The file holds degrees: [0, 90, 0] is a quarter turn about y.
      o.set_local_rotation(quat_from_euler(v));
    }
    if (desc.contains("scale")) {
      if (!read_vec3(desc["scale"], v)) fail(doc, child_ptr(ptr, "scale"), &o, "a scale is [x, y, z]");
      o.set_local_scale(v);
    }
    if (desc.contains("rect")) rect(doc, desc["rect"], child_ptr(ptr, "rect"), o);
    if (desc.contains("components")) {
      const auto& list = desc["components"];
      if (!list.is_array()) fail(doc, child_ptr(ptr, "components"), &o, "\"components\" is a list");
      // On a prefab entry this list adds to the components the prefab already made; changing a
      // field of one of those takes "set".
      for (std::size_t i = 0; i < list.size(); ++i) component(doc, list[i], child_ptr(child_ptr(ptr, "components"), i), o, own_base);
    }
    if (desc.contains("children")) objects(doc, desc["children"], child_ptr(ptr, "children"), &o, own_base, depth);
    if (desc.contains("set")) {
      const auto& set = desc["set"];
      if (!set.is_object()) fail(doc, child_ptr(ptr, "set"), &o, "\"set\" maps \"Path:Type.field\" to values");
      // The value's address is inside the document, not a loop copy, so it stays good until
      // finish(). The outer base is stored because the override was written outside the prefab.
      for (const auto& [key, value] : set.items())
        sets_.push_back({&o, key, &value, &doc, child_ptr(child_ptr(ptr, "set"), key), base});
    }
    return o;
  }

  void rect(const JsonDoc& doc, const nlohmann::json& j, const std::string& ptr, Object& o) {
    if (!j.is_object()) fail(doc, ptr, &o, "a rect reads { \"anchor\": \"top\", \"pos\": [x, y], \"size\": [w, h] }");
    // Starts from the defaults and replaces the whole rect, so a prefab entry giving just "pos"
    // does not keep the prefab's anchor or size.
    UiRect r;
    for (const auto& [key, value] : j.items()) {
      if (key == "anchor") {
        // A value that is not a string takes the same error path as an unknown name.
        auto a = value.is_string() ? anchor_from_name(value.get<std::string>()) : std::nullopt;
        if (!a) fail(doc, child_ptr(ptr, key), &o, "unknown anchor " + value.dump());
        r.anchor = *a;
      } else if (key == "pos") {
        if (!read_vec2(value, r.pos)) fail(doc, child_ptr(ptr, key), &o, "\"pos\" is [x, y]");
      } else if (key == "size") {
        if (!read_vec2(value, r.size)) fail(doc, child_ptr(ptr, key), &o, "\"size\" is [w, h]");
      } else {
        fail(doc, child_ptr(ptr, key), &o, "unknown rect key \"" + key + "\"");
      }
    }
    o.set_rect(r);
  }

  // Adds the component now, so that references from anywhere in the load can find it in the second
  // pass.
  void component(const JsonDoc& doc, const nlohmann::json& desc, const std::string& ptr, Object& o, const Object* base) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
      fail(doc, ptr, &o, "a component reads { \"type\": \"Name\", ... }");
    const std::string type_name = desc["type"].get<std::string>();
    const TypeInfo* type = engine_.types().find(type_name);
    if (!type) fail(doc, child_ptr(ptr, "type"), &o, "unknown component type \"" + type_name + "\"");
    Component& c = scene_.add_component(o, *type);
    if (desc.contains("enabled")) {
      if (!desc["enabled"].is_boolean()) fail(doc, child_ptr(ptr, "enabled"), &o, "\"enabled\" is true or false");
      c.set_enabled(desc["enabled"].get<bool>());
    }
    // Field names are checked in this pass, so a misspelt one is reported before any value is
    // written.
    for (const auto& [key, _] : desc.items()) {
      if (key == "type" || key == "enabled") continue;
      if (!type->field(key)) fail(doc, child_ptr(ptr, key), &o, type_name + " has no field \"" + key + "\"");
    }
    fields_.push_back({&c, &doc, ptr, &desc, base});
  }

  // The field is looked up again because override names arrive here unchecked. A ValueError from
  // the setter, such as an unresolved reference, becomes a LoadError with file, line and object;
  // other exceptions pass through.
  void set_field(const JsonDoc& doc, const std::string& ptr, Component& c, const std::string& name,
                 const nlohmann::json& value, const RefResolver& resolver) {
    const FieldInfo* f = c.type().field(name);
    if (!f) fail(doc, ptr, &c.object(), c.type_name() + " has no field \"" + name + "\"");
    try {
      f->set(c, value, resolver);
    } catch (const ValueError& e) {
      fail(doc, ptr, &c.object(), c.type_name() + "." + name + ": " + e.what());
    }
  }

  Engine& engine_;
  Scene& scene_;
  std::vector<std::shared_ptr<const JsonDoc>> docs_;  // held for the pending work
  std::set<std::string> included_;
  std::vector<PendingFields> fields_;
  std::vector<PendingSet> sets_;
};

}  // namespace

Object& PathResolver::object_at(const std::string& path) const {
  Object* found = nullptr;
  // Handled apart because cutting off the dot would leave a bare "/", which names no child of the
  // base.
  if (path == "./" && base_) {
    found = const_cast<Object*>(base_);  // the prefab's root itself
  } else if (path.rfind("./", 0) == 0) {
    // Dropping the dot keeps the slash: "./A/B" becomes "/A/B", the form both look-ups take.
    const std::string_view rest = std::string_view(path).substr(1);
    found = base_ ? scene_.at_path_below(*base_, rest) : scene_.at_path(rest);
  } else if (!path.empty() && path.front() == '/') {
    found = scene_.at_path(path);
  } else {
    throw ValueError("a path starts with \"/\" or \"./\": \"" + path + "\"");
  }
  if (!found) throw ValueError("no object at \"" + path + "\"");
  return *found;
}

// A template is either an object in this scene or a prefab. For a prefab the file's presence is
// enough; its contents are not read here.
void PathResolver::check_template(const Template& t) const {
  if (t.is_object_path()) {
    if (!scene_.at_path(t.name())) throw ValueError("no template object at \"" + t.name() + "\"");
  } else if (!SceneLoader::prefab_exists(engine_, t.name())) {
    throw ValueError("no prefab \"" + t.name() + "\"");
  }
}

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}

bool SceneLoader::prefab_exists(const Engine& engine, const std::string& prefab) {
  if (prefab.empty() || prefab.find("..") != std::string::npos || prefab.front() == '/') return false;
  return std::filesystem::exists(engine.content_dir() + "/prefabs/" + prefab + ".json");
}

// Parses before creating the scene, so a syntax error builds nothing. If a later step throws, the
// unique_ptr destroys the partial scene.
std::unique_ptr<Scene> SceneLoader::load_file(const std::string& scene_name, int build_index, const std::string& path) {
  std::shared_ptr<const JsonDoc> doc;
  try {
    doc = load_json_doc_cached(path);
  } catch (const std::exception& e) {
    throw LoadError(e.what());
  }
  auto scene = std::make_unique<Scene>(engine_, scene_name, build_index);
  // Systems are added first, so they are in place before any object or component is created.
  for (const auto& factory : engine_.system_factories()) scene->add_system(factory(*scene));
  Build build(engine_, *scene);
  build.scene_file(*doc);
  build.finish();
  return scene;
}

std::unique_ptr<Scene> SceneLoader::load_text(const std::string& scene_name, const std::string& text,
                                              const std::string& label) {
  // Held by value here, not in docs_; the queued work points into it, so it must live until
  // finish() returns.
  JsonDoc doc;
  try {
    doc = parse_json_doc(text, label);
  } catch (const std::exception& e) {
    throw LoadError(e.what());
  }
  auto scene = std::make_unique<Scene>(engine_, scene_name, -1);
  for (const auto& factory : engine_.system_factories()) scene->add_system(factory(*scene));
  Build build(engine_, *scene);
  build.scene_file(doc);
  build.finish();
  return scene;
}

Object& SceneLoader::build_prefab(Scene& scene, const std::string& prefab, Object* parent) {
  Build build(engine_, scene);
  Object* root = nullptr;
  // The sizes mark where new objects begin. The clean-up relies on new objects going to the end of
  // the list.
  const std::size_t roots_before = scene.roots_.size();
  const std::size_t children_before = parent ? parent->children_.size() : 0;
  try {
    root = &build.prefab_root(prefab, parent);
    build.finish();
  } catch (...) {
    // Take back whatever was half built.
    auto& level = parent ? parent->children_ : scene.roots_;
    const std::size_t before = parent ? children_before : roots_before;
    // With 5 roots before the call, a failed build leaves its root at index 5: the walk covers
    // that branch alone and the resize back to 5 destroys it.
    for (std::size_t i = before; i < level.size(); ++i) {
      std::vector<Object*> stack{level[i].get()};
      while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // The scene must forget each component while it still exists; the resize below frees them.
        for (const auto& c : o->components_) scene.forget(c.get());
        for (const auto& child : o->children_) stack.push_back(child.get());
      }
    }
    level.resize(before);
    scene.note_change();
    throw;
  }
  return *root;
}

}  // namespace engine
