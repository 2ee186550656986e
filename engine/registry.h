// The registry of component types: for each type name, how to make one, its
// fields (read and written by the scene loader and the console under their
// registered names) and its named operations (steps and handlers).
//
//   class Level : public engine::Component {
//    public:
//     static void describe(engine::TypeBuilder<Level>& t) {
//       t.field("LevelDescription", &Level::LevelDescription)
//        .handler("level_start", &Level::level_start)
//        .step("GoPlay", &Level::GoPlay);
//     }
//     ...
//   };
//   types.add<Level>("Level");
#pragma once

#include "engine/arg.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/errors.h"
#include "engine/refs.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// Resolves the paths that reference fields are written with. The loader's
// resolver knows the file's base object; the console's resolves from the scene root.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // Throws ValueError when no object has that path.
  virtual Object& object_at(const std::string& path) const = 0;
  // Throws ValueError when the template names no prefab or object.
  virtual void check_template(const Template&) const {}
};

// Source-to-copy map used when a template object is copied, so references
// inside the copied tree point into the copy.
class CloneMap {
 public:
  void add(Handle from, Handle to) { map_[key(from)] = to; }
  Handle map(Handle h) const {
    auto it = map_.find(key(h));
    return it == map_.end() ? h : it->second;
  }

 private:
  static std::uint64_t key(Handle h) { return (std::uint64_t(h.index) << 32) | h.generation; }
  std::unordered_map<std::uint64_t, Handle> map_;
};

// A button's or slider's call: a handler of a component, with an optional argument.
struct Binding {
  ComponentRef<Component> target;
  std::string op;
  Arg arg;
};

// Splits "PATH:Type" into its parts; the type may be empty.
std::pair<std::string, std::string> split_component_path(const std::string& text);
// The path of a component as references write it: "/A/B:Type".
std::string component_path(const Component& c);
// For "PATH:Type": that component, if it is a C. For a bare "PATH": the first C on that object.
template <class C>
C& resolve_component(const RefResolver& r, const std::string& text) {
  auto [path, type] = split_component_path(text);
  Object& o = r.object_at(path);
  if (type.empty()) {
    if (C* c = o.get<C>()) return *c;
    throw ValueError("no suitable component on " + path);
  }
  Component* c = o.get(type);
  if (!c) throw ValueError("no " + type + " on " + path);
  C* typed = dynamic_cast<C*>(c);
  if (!typed) throw ValueError(type + " on " + path + " is not the kind of component this field holds");
  return *typed;
}

template <class T, class = void>
struct FieldTraits;  // specialised below for every field kind

struct FieldInfo {
  std::string name;
  std::string kind;
  std::function<nlohmann::json(const Component&)> get;
  std::function<void(Component&, const nlohmann::json&, const RefResolver&)> set;
  std::function<void(Component&, const Component&, const CloneMap&)> copy;
};

struct OpInfo {
  std::string name;
  bool takes_arg = false;
  std::function<nlohmann::json(Component&, const Arg&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index cpp_type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, OpInfo, std::less<>> ops;
  // Which per-frame hooks the type overrides; the frame loop walks only those.
  bool has_update = false;
  bool has_fixed_update = false;
  bool has_gui = false;
  // Which contact hooks it overrides; contacts are told only to those.
  bool has_contact_begin = false, has_contact_stay = false, has_contact_end = false, has_trigger_enter = false;

  const FieldInfo* field(std::string_view name) const;
  const OpInfo* op(std::string_view name) const;
};

template <class A>
struct ArgTraits;
template <> struct ArgTraits<int> { static int get(const Arg& a) { return a.as_int(); } };
template <> struct ArgTraits<float> { static float get(const Arg& a) { return a.as_float(); } };
template <> struct ArgTraits<bool> { static bool get(const Arg& a) { return a.as_bool(); } };
template <> struct ArgTraits<std::string> { static std::string get(const Arg& a) { return a.as_string(); } };
template <> struct ArgTraits<Object*> { static Object* get(const Arg& a) { return a.as_object(); } };

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& field(std::string name, F T::*member) {
    using Traits = FieldTraits<F>;
    info_.fields.push_back(FieldInfo{
        name, Traits::kind(),
        [member](const Component& c) { return Traits::to_json(static_cast<const T&>(c).*member); },
        [member](Component& c, const nlohmann::json& v, const RefResolver& r) {
          Traits::from_json(static_cast<T&>(c).*member, v, r);
        },
        [member](Component& dst, const Component& src, const CloneMap& m) {
          Traits::copy(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member, m);
        }});
    return *this;
  }

  // A step: no argument, may be scheduled by name.
  template <class R>
  TypeBuilder& step(std::string name, R (T::*fn)()) {
    return op(std::move(name), fn);
  }
  // A handler: called by buttons, messages and the console, with at most one argument.
  template <class R, class... A>
  TypeBuilder& handler(std::string name, R (T::*fn)(A...)) {
    return op(std::move(name), fn);
  }

 private:
  template <class R, class... A>
  TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    OpInfo info{name, sizeof...(A) == 1, nullptr};
    info.invoke = [fn](Component& c, const Arg& arg) -> nlohmann::json {
      T& self = static_cast<T&>(c);
      auto call = [&]() -> decltype(auto) {
        if constexpr (sizeof...(A) == 0) {
          (void)arg;
          return (self.*fn)();
        } else {
          return (self.*fn)(ArgTraits<std::decay_t<A>>::get(arg)...);
        }
      };
      if constexpr (std::is_void_v<R>) {
        call();
        return nullptr;
      } else {
        return nlohmann::json(call());
      }
    };
    info_.ops[name] = std::move(info);
    return *this;
  }
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  template <class T>
  TypeBuilder<T> add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cpp_type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    // &T::hook names Component's own hook unless T or a base between overrides it.
    info->has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info->has_fixed_update = !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
    info->has_gui = !std::is_same_v<decltype(&T::gui), void (Component::*)(GuiPass&)>;
    using ContactHook = void (Component::*)(const Contact&);
    info->has_contact_begin = !std::is_same_v<decltype(&T::contact_begin), ContactHook>;
    info->has_contact_stay = !std::is_same_v<decltype(&T::contact_stay), ContactHook>;
    info->has_contact_end = !std::is_same_v<decltype(&T::contact_end), ContactHook>;
    info->has_trigger_enter = !std::is_same_v<decltype(&T::trigger_enter), ContactHook>;
    TypeInfo& ref = *info;
    by_type_[typeid(T)] = &ref;
    by_name_[name] = std::move(info);
    TypeBuilder<T> builder(ref);
    if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) T::describe(builder);
    return builder;
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(const std::type_info& type) const;
  template <class T>
  const TypeInfo* find() const { return find(typeid(T)); }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

// ---- field kinds ----------------------------------------------------------

[[noreturn]] void throw_kind(const char* expected, const nlohmann::json& got);
// A JSON number that a float can hold (a larger one has no float value).
bool fits_float(const nlohmann::json& j);
// Floats are shown with the fewest digits that read back the same (0.8, not 0.800000011920929).
double float_for_json(float f);

template <class T>
struct PlainCopy {
  static void copy(T& dst, const T& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldTraits<bool> : PlainCopy<bool> {
  static const char* kind() { return "bool"; }
  static nlohmann::json to_json(bool v) { return v; }
  static void from_json(bool& v, const nlohmann::json& j, const RefResolver&) {
    if (!j.is_boolean()) throw_kind("a bool", j);
    v = j.get<bool>();
  }
};

template <>
struct FieldTraits<int> : PlainCopy<int> {
  static const char* kind() { return "int"; }
  static nlohmann::json to_json(int v) { return v; }
  static void from_json(int& v, const nlohmann::json& j, const RefResolver&);
};

template <>
struct FieldTraits<float> : PlainCopy<float> {
  static const char* kind() { return "float"; }
  static nlohmann::json to_json(float v) { return float_for_json(v); }
  static void from_json(float& v, const nlohmann::json& j, const RefResolver&) {
    if (!j.is_number()) throw_kind("a number", j);
    if (!fits_float(j)) throw_kind("a number within +-3.4e38", j);
    v = j.get<float>();
  }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string> {
  static const char* kind() { return "string"; }
  static nlohmann::json to_json(const std::string& v) { return v; }
  static void from_json(std::string& v, const nlohmann::json& j, const RefResolver&) {
    if (!j.is_string()) throw_kind("a string", j);
    v = j.get<std::string>();
  }
};

template <>
struct FieldTraits<glm::vec3> : PlainCopy<glm::vec3> {
  static const char* kind() { return "vector"; }
  static nlohmann::json to_json(const glm::vec3& v) {
    return nlohmann::json::array({float_for_json(v.x), float_for_json(v.y), float_for_json(v.z)});
  }
  static void from_json(glm::vec3& v, const nlohmann::json& j, const RefResolver&);
};

template <>
struct FieldTraits<glm::vec2> : PlainCopy<glm::vec2> {
  static const char* kind() { return "2-vector"; }
  static nlohmann::json to_json(const glm::vec2& v) { return nlohmann::json::array({float_for_json(v.x), float_for_json(v.y)}); }
  static void from_json(glm::vec2& v, const nlohmann::json& j, const RefResolver&);
};

template <>
struct FieldTraits<Color> : PlainCopy<Color> {
  static const char* kind() { return "colour"; }
  static nlohmann::json to_json(const Color& c);
  // [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
  static void from_json(Color& c, const nlohmann::json& j, const RefResolver&);
};

template <>
struct FieldTraits<ObjectRef> {
  static const char* kind() { return "object reference"; }
  static nlohmann::json to_json(const ObjectRef& r);
  static void from_json(ObjectRef& r, const nlohmann::json& j, const RefResolver& res);
  static void copy(ObjectRef& dst, const ObjectRef& src, const CloneMap& m);
};

template <class C>
struct FieldTraits<ComponentRef<C>> {
  static const char* kind() { return "component reference"; }
  static nlohmann::json to_json(const ComponentRef<C>& r) {
    Component* c = r.try_get();
    return c ? nlohmann::json(component_path(*c)) : nlohmann::json(nullptr);
  }
  static void from_json(ComponentRef<C>& r, const nlohmann::json& j, const RefResolver& res) {
    if (j.is_null()) return r.clear();
    if (!j.is_string()) throw_kind("a component path (\"/A/B:Type\") or null", j);
    C& c = resolve_component<C>(res, j.get<std::string>());
    r.set_handle(static_cast<Component&>(c).handle());
  }
  static void copy(ComponentRef<C>& dst, const ComponentRef<C>& src, const CloneMap& m) {
    dst.set_handle(m.map(src.handle()));
  }
};

template <>
struct FieldTraits<Template> : PlainCopy<Template> {
  static const char* kind() { return "template"; }
  static nlohmann::json to_json(const Template& t) { return t.empty() ? nlohmann::json(nullptr) : nlohmann::json(t.name()); }
  static void from_json(Template& t, const nlohmann::json& j, const RefResolver& res);
};

template <>
struct FieldTraits<Binding> {
  static const char* kind() { return "binding"; }
  static nlohmann::json to_json(const Binding& b);
  // { "call": "/Path:Type.operation", "arg": scalar }
  static void from_json(Binding& b, const nlohmann::json& j, const RefResolver& res);
  static void copy(Binding& dst, const Binding& src, const CloneMap& m);
};

template <class E>
struct FieldTraits<List<E>> {
  static std::string kind_name() { return std::string("list of ") + FieldTraits<E>::kind(); }
  static const char* kind() {
    static const std::string k = kind_name();
    return k.c_str();
  }
  static nlohmann::json to_json(const List<E>& v) {
    auto out = nlohmann::json::array();
    for (const E& e : v) out.push_back(FieldTraits<E>::to_json(e));
    return out;
  }
  static void from_json(List<E>& v, const nlohmann::json& j, const RefResolver& res) {
    if (!j.is_array()) throw_kind("a list", j);
    List<E> out;
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<E>::from_json(out[i], j[i], res);
      } catch (const ValueError& e) {
        throw ValueError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static void copy(List<E>& dst, const List<E>& src, const CloneMap& m) {
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldTraits<E>::copy(dst[i], src[i], m);
  }
};

}  // namespace engine
