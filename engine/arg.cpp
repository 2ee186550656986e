// Handler arguments and their conversions.
#include "engine/arg.h"

#include "engine/errors.h"
#include "engine/object.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <climits>
#include <cmath>

namespace engine {

// An Arg is a tagged value: `kind` says which member counts, and each as_ conversion checks it
// before reading. Whole numbers fill both `i` and `f`, so either numeric reading works, while a
// bool uses `i` alone. Objects are kept as handles and looked up at each use, so one destroyed in
// the meantime is noticed.
Arg Arg::of(const Object& object) {
  Arg a;
  a.kind = Kind::Object;
  a.object = object.handle();
  return a;
}

Arg Arg::from_json(const nlohmann::json& v) {
  if (v.is_null()) return none();
  if (v.is_boolean()) return of(v.get<bool>());
  // Must come before is_number(), which is true of integers too and would turn them into Float.
  if (v.is_number_integer()) {
    // of(0) only sets the kind; the full 64-bit value is stored afterwards, as of(int) would
    // narrow it.
    Arg a = of(0);
    a.i = v.get<std::int64_t>();
    a.f = static_cast<double>(a.i);
    return a;
  }
  if (v.is_number()) return of(v.get<double>());
  if (v.is_string()) return of(v.get<std::string>());
  throw ValueError("an argument must be a number, a bool or a string");
}

nlohmann::json Arg::to_json() const {
  switch (kind) {
    case Kind::None: return nullptr;
    case Kind::Int: return i;
    case Kind::Float: return f;
    case Kind::Bool: return i != 0;
    case Kind::String: return s;
    case Kind::Object: {
      // A living object is written as its path, a destroyed one as null.
      auto* o = static_cast<Object*>(Slots::get(object));
      return o ? nlohmann::json(o->path()) : nlohmann::json(nullptr);
    }
  }
  return nullptr;
}

int Arg::as_int() const {
  // 3.0 passes as whole and 3.5 does not. NaN fails the comparison with itself; an infinity passes
  // here but is stopped by the range check.
  const bool whole = kind == Kind::Int || (kind == Kind::Float && std::floor(f) == f);
  if (!whole) throw ArgumentError("this operation takes an integer argument");
  // Checked before the conversion: an integer out of range has no int value.
  const bool fits = kind == Kind::Int ? i >= INT_MIN && i <= INT_MAX : f >= INT_MIN && f <= INT_MAX;
  if (!fits) throw ArgumentError("this operation takes an integer argument from -2147483648 to 2147483647");
  return kind == Kind::Int ? static_cast<int>(i) : static_cast<int>(f);
}

float Arg::as_float() const {
  if (kind != Kind::Int && kind != Kind::Float) throw ArgumentError("this operation takes a number argument");
  // Written as a negated <= so that NaN, which compares false, is refused too.
  if (!(std::fabs(f) <= FLT_MAX)) throw ArgumentError("this operation takes a number argument within +-3.4e38");
  return static_cast<float>(f);
}

bool Arg::as_bool() const {
  if (kind == Kind::Bool || kind == Kind::Int) return i != 0;
  throw ArgumentError("this operation takes a bool argument");
}

const std::string& Arg::as_string() const {
  if (kind == Kind::String) return s;
  throw ArgumentError("this operation takes a string argument");
}

Object* Arg::as_object() const {
  if (kind == Kind::None) return nullptr;
  if (kind != Kind::Object) throw ArgumentError("this operation takes an object argument");
  auto* o = static_cast<Object*>(Slots::get(object));
  if (!o) throw MissingReference("destroyed object argument");
  return o;
}

}  // namespace engine
