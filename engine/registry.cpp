// The type registry and the field kinds that need more than a line.
#include "engine/registry.h"

#include "engine/object.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  // The scan runs in registration order, so if a name was registered twice the first entry wins.
  // In ops a repeated name replaces the earlier one instead.
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  // The map compares with std::less<>, so the string_view is looked up without building a string.
  // The returned pointer holds while the entry stays, since map nodes do not move.
  auto it = ops.find(n);
  return it == ops.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(const std::type_info& type) const {
  // The match is on the exact C++ type: a class derived from a registered one is not found through
  // its base. by_type_ only points at infos that by_name_ owns.
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : by_name_) out.push_back(name);
  return out;
}

std::pair<std::string, std::string> split_component_path(const std::string& text) {
  // The last colon splits, so a colon inside an object's name stays with the path: "/A:B:Box"
  // gives "/A:B" and "Box".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return {text, ""};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

std::string component_path(const Component& c) { return c.object().path() + ":" + c.type_name(); }

void throw_kind(const char* expected, const nlohmann::json& got) {
  std::string shown = got.dump();
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  throw ValueError(std::string("expected ") + expected + ", got " + shown);
}

bool fits_float(const nlohmann::json& j) {
  // The comparison is made in double, before any narrowing. A NaN compares false and is refused
  // along with the numbers that are too large.
  return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

double float_for_json(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  // With no precision given, to_chars writes the shortest text that reads back as this float.
  // Parsing that text as a double drops the float's widening noise: 0.8f becomes "0.8", then the
  // double 0.8.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return d;
}

void FieldTraits<int>::from_json(int& v, const nlohmann::json& j, const RefResolver&) {
  if (j.is_number_integer()) {
    const auto x = j.get<std::int64_t>();
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
      throw ValueError("integer out of range: " + j.dump());
    v = static_cast<int>(x);
    return;
  }
  // A whole number written as a float is taken too: 3.0 gives 3, while 3.5 falls through to the
  // error. The 2e9 bound lies inside int's range of about 2.147e9, which keeps the cast defined.
  if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() && std::fabs(j.get<double>()) < 2e9) {
    v = static_cast<int>(j.get<double>());
    return;
  }
  throw_kind("an integer", j);
}

void FieldTraits<glm::vec3>::from_json(glm::vec3& v, const nlohmann::json& j, const RefResolver&) {
  if (!j.is_array() || j.size() != 3 || !fits_float(j[0]) || !fits_float(j[1]) || !fits_float(j[2]))
    throw_kind("a vector [x, y, z]", j);
  // Assigned only once all three numbers have passed, so a refused value leaves the old vector in
  // place.
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

void FieldTraits<glm::vec2>::from_json(glm::vec2& v, const nlohmann::json& j, const RefResolver&) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) throw_kind("a vector [x, y]", j);
  v = {j[0].get<float>(), j[1].get<float>()};
}

nlohmann::json FieldTraits<Color>::to_json(const Color& c) {
  return nlohmann::json::array({float_for_json(c.r), float_for_json(c.g), float_for_json(c.b), float_for_json(c.a)});
}

void FieldTraits<Color>::from_json(Color& c, const nlohmann::json& j, const RefResolver&) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length picks the form, and every pair must convert. Alpha keeps its 255 in the short
    // form: "#ff8000" gives 1, 128/255 (about 0.502), 0 and alpha 1.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) throw_kind("a colour \"#rrggbb\"", j);
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw_kind("a colour [r, g, b] or [r, g, b, a]", j);
  for (const auto& e : j)
    if (!fits_float(e)) throw_kind("a colour [r, g, b] or [r, g, b, a]", j);
  // Components are stored as given, without clamping to 0..1; a missing fourth one means opaque.
  c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

nlohmann::json FieldTraits<ObjectRef>::to_json(const ObjectRef& r) {
  Object* o = r.try_get();
  // An empty reference and one whose object was destroyed both come out as null.
  return o ? nlohmann::json(o->path()) : nlohmann::json(nullptr);
}

void FieldTraits<ObjectRef>::from_json(ObjectRef& r, const nlohmann::json& j, const RefResolver& res) {
  if (j.is_null()) return r.clear();
  if (!j.is_string()) throw_kind("an object path (\"/A/B\") or null", j);
  r = ObjectRef(&res.object_at(j.get<std::string>()));
}

void FieldTraits<ObjectRef>::copy(ObjectRef& dst, const ObjectRef& src, const CloneMap& m) {
  // A handle outside the copied tree maps to itself, so the copy goes on pointing at the same
  // outside object.
  dst = ObjectRef(static_cast<Object*>(Slots::get(m.map(src.handle()))));
}

void FieldTraits<Template>::from_json(Template& t, const nlohmann::json& j, const RefResolver& res) {
  if (j.is_null()) {
    t = Template();
    return;
  }
  if (!j.is_string()) throw_kind("a prefab name or an object path", j);
  Template candidate(j.get<std::string>());
  // Checked on a local value, because a throw here must leave t as it was.
  res.check_template(candidate);
  t = std::move(candidate);
}

nlohmann::json FieldTraits<Binding>::to_json(const Binding& b) {
  Component* c = b.target.try_get();
  // A dead target still shows its operation, as "<missing>.open". That text has no colon, so
  // from_json refuses to read it back.
  nlohmann::json out = {{"call", (c ? component_path(*c) : std::string("<missing>")) + "." + b.op}};
  if (b.arg.kind != Arg::Kind::None) out["arg"] = b.arg.to_json();
  return out;
}

void FieldTraits<Binding>::from_json(Binding& b, const nlohmann::json& j, const RefResolver& res) {
  if (!j.is_object() || !j.contains("call") || !j["call"].is_string())
    throw_kind("a binding { \"call\": \"/Path:Type.operation\" }", j);
  for (const auto& [key, _] : j.items())
    if (key != "call" && key != "arg") throw ValueError("unknown key in binding: " + key);
  const std::string call = j["call"].get<std::string>();
  const auto colon = call.rfind(':');
  const auto dot = call.rfind('.');
  // "/Level/Door:Mover.open" splits into "/Level/Door:Mover" and "open". Dots in object names do
  // no harm, but "/Door.1:Mover" is refused because its last dot comes before the colon.
  if (colon == std::string::npos || dot == std::string::npos || dot < colon)
    throw ValueError("a binding's call reads \"/Path:Type.operation\", not \"" + call + "\"");
  Component& target = resolve_component<Component>(res, call.substr(0, dot));
  const std::string op = call.substr(dot + 1);
  if (!target.type().op(op)) throw ValueError(target.type_name() + " has no operation " + op);
  b.target = ComponentRef<Component>(&target);
  b.op = op;
  b.arg = j.contains("arg") ? Arg::from_json(j["arg"]) : Arg::none();
}

void FieldTraits<Binding>::copy(Binding& dst, const Binding& src, const CloneMap& m) {
  dst.target.set_handle(m.map(src.target.handle()));
  dst.op = src.op;
  dst.arg = src.arg;
  // The plain copy above still holds the source's object handle, so this must come after it. Other
  // kinds of argument need no mapping.
  if (src.arg.kind == Arg::Kind::Object) dst.arg.object = m.map(src.arg.object);
}

}  // namespace engine
