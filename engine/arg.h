// The optional argument of a handler call: buttons pass integers, messages
// pass objects, the console passes any JSON scalar.
#pragma once

#include "engine/handle.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace engine {

class Object;

struct Arg {
  enum class Kind { None, Int, Float, Bool, String, Object };
  Kind kind = Kind::None;
  std::int64_t i = 0;
  double f = 0.0;
  std::string s;
  Handle object;

  static Arg none() { return {}; }
  static Arg of(int value) { Arg a; a.kind = Kind::Int; a.i = value; a.f = value; return a; }
  static Arg of(double value) { Arg a; a.kind = Kind::Float; a.f = value; return a; }
  static Arg of(bool value) { Arg a; a.kind = Kind::Bool; a.i = value; return a; }
  static Arg of(std::string value) { Arg a; a.kind = Kind::String; a.s = std::move(value); return a; }
  static Arg of(const Object& object);

  // Scalars only; a JSON null is no argument. Throws ValueError otherwise.
  static Arg from_json(const nlohmann::json& value);
  nlohmann::json to_json() const;

  // Conversions for handler parameters; each throws ValueError on a mismatch.
  int as_int() const;
  float as_float() const;
  bool as_bool() const;
  const std::string& as_string() const;
  Object* as_object() const;  // nullptr for None; MissingReference for a dead object
};

}  // namespace engine
