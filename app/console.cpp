// The console's commands: one small function each, listed in one table with
// its usage line, on top of the engine's own operations.
#include "app/console.h"

#include "engine/loader.h"
#include "engine/ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

using engine::Component;
using engine::Object;
using json = nlohmann::json;

namespace {

// A command's own mistake: answered as "error: MESSAGE".
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The result is a view into the caller's characters, so the string behind it has to outlive it.
// Line feeds are cut at the back but not at the front, and an all-blank text comes back empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Both halves are trimmed views of the same text: "touch  begin 1 5 5 " gives "touch" and "begin 1
// 5 5". With a single word the second half is empty, which the commands read as no argument given.
std::pair<std::string_view, std::string_view> split_word(std::string_view s) {
  s = trim(s);
  const auto space = s.find_first_of(" \t");
  if (space == std::string_view::npos) return {s, {}};
  return {s.substr(0, space), trim(s.substr(space + 1))};
}

// Splits the last `count` words off the end (for "teleport PATH X Y Z").
std::vector<std::string_view> split_last(std::string_view s, int count, std::string_view& head) {
  std::vector<std::string_view> tail(count);
  s = trim(s);
  // Taking words from the back lets the path keep its spaces: "/Main Menu/Play 1 2 3" fills
  // tail[2], tail[1] and tail[0] with "3", "2" and "1", and leaves "/Main Menu/Play" as the head.
  // Given just "1 2 3", the last turn finds no space before "1" and throws, so numbers without a
  // path are refused.
  for (int i = count - 1; i >= 0; --i) {
    const auto space = s.find_last_of(" \t");
    if (space == std::string_view::npos) throw CommandError("expected " + std::to_string(count) + " numbers after the path");
    tail[i] = s.substr(space + 1);
    s = trim(s.substr(0, space));
  }
  head = s;
  return tail;
}

// Reads the whole word or throws. from_chars stops at the first character it cannot use, so
// "12abc" would pass as 12 without the check of the end pointer; a leading plus sign or an empty
// word is refused too.
long long integer(std::string_view s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) throw CommandError("not a 64-bit integer: " + std::string(s));
  if (ec != std::errc() || p != s.data() + s.size()) throw CommandError("not an integer: " + std::string(s));
  return v;
}

// A whole number within [lo, hi]; `what` names it in the error.
long long integer_within(std::string_view s, long long lo, long long hi, const std::string& what) {
  // Both bounds are allowed values. Callers narrow the result to int, so the bounds they pass have
  // to fit one.
  const long long v = integer(s);
  if (v < lo || v > hi)
    throw CommandError(what + " is from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + std::string(s));
  return v;
}

using console_args::number;

// The text has to be strict JSON, so a string needs its quotes: "hello" with the quotes is a
// value, the bare word is an error. The parser's own exception is replaced to answer with the text
// that was typed.
json parse_value(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const json::exception&) {
    throw CommandError("not a JSON value: " + std::string(text));
  }
}

// Six decimals are plenty for times and positions and read well.
double rounded(double v) { return std::round(v * 1e6) / 1e6; }

// Each success goes out through one of these two forms. dump() without an indent writes compact
// JSON and escapes line breaks inside strings, so an answer stays on one line.
std::string ok() { return "ok"; }
std::string ok(const json& v) { return "ok " + v.dump(); }

// What every command reaches: the engine, the scene and its objects by path.
struct Session {
  // A Session only borrows: it is built afresh for each built-in command and refers to the
  // console's own engine, quit flag and command list, so setting `quit` here reaches the loop in
  // Console::run.
  engine::Engine& engine;
  bool& quit;
  const std::vector<Console::Entry>& table;

  engine::Scene& scene() const {
    engine::Scene* s = engine.scene();
    if (!s) throw CommandError("no scene is loaded");
    return *s;
  }
  Object& object_at(std::string_view path) const {
    if (path.empty()) throw CommandError("expected a path such as /Canvas/Play");
    Object* o = scene().at_path(path);
    // An object marked destroyed may still turn up by its path, so it is treated as gone; commands
    // that go through here do not act on one.
    if (!o || o->destroyed()) throw CommandError("no object at " + std::string(path));
    return *o;
  }
  // "PATH:Type" -> the component; `member` receives what follows "Type.".
  Component& component_at(std::string_view text, std::string_view* member) const {
    // The first colon ends the path, so a path may hold spaces and dots but no colon.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) throw CommandError("expected PATH:Type");
    Object& o = object_at(text.substr(0, colon));
    std::string_view type = text.substr(colon + 1);
    if (member) {
      // The dot is looked for after the colon. "/Canvas/Play:Button.interactable" gives the path
      // "/Canvas/Play", the type "Button" and the member "interactable". With a null `member` the
      // step is skipped and everything after the colon is the type.
      const auto dot = type.find('.');
      if (dot == std::string_view::npos) throw CommandError("expected PATH:Type.name");
      *member = type.substr(dot + 1);
      type = type.substr(0, dot);
    }
    Component* c = o.get(type);
    if (!c) throw CommandError("no " + std::string(type) + " on " + o.path());
    return *c;
  }
  engine::Button& button_at(std::string_view path) const {
    Object& o = object_at(path);
    auto* b = o.get<engine::Button>();
    if (!b) throw CommandError("no Button on " + o.path());
    return *b;
  }
};

// Splits "PATH:Type.name VALUE" where PATH may hold spaces.
std::string_view member_and_value(std::string_view text, std::string_view& value) {
  // The space that ends the member is searched for from the colon on, so spaces in the path do not
  // count: "/Main Menu/Title:Text.text 5" gives "/Main Menu/Title:Text.text" and the value "5". A
  // missing value comes back empty; `set` refuses that, `call` takes it as no argument.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) throw CommandError("expected PATH:Type.name");
  const auto space = text.find_first_of(" \t", colon);
  value = space == std::string_view::npos ? std::string_view{} : trim(text.substr(space));
  return space == std::string_view::npos ? text : text.substr(0, space);
}

// ---- the commands ---------------------------------------------------------

std::string help(Session& s, std::string_view) {
  // The table is the console's live list, so commands added after the built-in ones are listed as
  // well.
  json lines = json::array();
  for (const Console::Entry& e : s.table) lines.push_back(e.usage + "  -  " + e.does);
  return ok(lines);
}

std::string scene(Session& s, std::string_view) { return ok(json(s.scene().name())); }

std::string load(Session& s, std::string_view rest) {
  if (rest.empty()) throw CommandError("expected a scene name");
  s.engine.load_now(std::string(rest));
  return ok();
}

std::string run(Session& s, std::string_view rest) {
  // The seconds become a whole number of frames first, so the time that passes is a multiple of
  // the frame time and may differ a little from what was asked.
  s.engine.run_frames(console_args::run_frames(rest, s.engine.clock().frame_time()));
  return ok();
}

std::string frames(Session& s, std::string_view rest) {
  s.engine.run_frames(console_args::frames(rest));
  return ok();
}

std::string time(Session& s, std::string_view) { return ok(json(rounded(s.engine.scene_time()))); }

std::string timescale(Session& s, std::string_view rest) {
  // Without an argument this is a plain read; journaled() makes the same distinction, and the two
  // have to agree. The answer is read back from the clock in both cases.
  if (!rest.empty()) {
    const double scale = number(rest);
    if (scale < 0 || scale > console_args::kMaxTimeScale)
      throw CommandError("a time scale is from 0 to " + json(console_args::kMaxTimeScale).dump() + ", not " +
                         std::string(rest));
    s.engine.clock().set_time_scale(scale);
  }
  return ok(json(rounded(s.engine.clock().time_scale())));
}

std::string find(Session& s, std::string_view rest) {
  Object* o = s.scene().find_any(rest);
  if (!o) throw CommandError("no object named " + std::string(rest));
  return ok(json(o->path()));
}

std::string with(Session& s, std::string_view rest) {
  // Checking the type first tells a misspelt name, which is an error, from a known type that no
  // object carries, which answers with an empty list.
  if (!s.engine.types().find(rest)) throw CommandError("no component type " + std::string(rest));
  json paths = json::array();
  s.scene().for_each([&](Object& o) {
    if (!o.destroyed() && o.get(rest)) paths.push_back(o.path());
  });
  return ok(paths);
}

std::string exists(Session& s, std::string_view rest) {
  // Does not go through object_at, because here a missing object is the answer false and not an
  // error. Without a loaded scene it still fails.
  Object* o = s.scene().at_path(rest);
  return ok(json(o != nullptr && !o->destroyed()));
}

std::string active(Session& s, std::string_view rest) { return ok(json(s.object_at(rest).active())); }

std::string pos(Session& s, std::string_view rest) {
  const glm::vec3 p = s.object_at(rest).position();
  return ok(json::array({rounded(p.x), rounded(p.y), rounded(p.z)}));
}

std::string teleport(Session& s, std::string_view rest) {
  std::string_view path;
  auto xyz = split_last(rest, 3, path);
  // All three numbers are checked before the object is looked up and moved, so a bad one leaves
  // the scene as it was.
  const glm::vec3 to(console_args::coordinate(xyz[0]), console_args::coordinate(xyz[1]), console_args::coordinate(xyz[2]));
  s.object_at(path).set_position(to);
  return ok();
}

std::string angles(Session& s, std::string_view rest) {
  const glm::vec3 e = s.object_at(rest).euler_angles();
  // Degrees in [0, 360): a hair below 0 comes back as 359.99999..., which reads as 0.
  auto degrees = [](float a) {
    // Rounding a tiny negative angle such as -0.0000001 gives negative zero, which JSON would
    // print as -0.0; adding 0.0 turns it into plain zero. A value that rounds to 360 wraps to 0.
    const double r = rounded(a);
    return (r >= 360.0 ? r - 360.0 : r) + 0.0;
  };
  return ok(json::array({degrees(e.x), degrees(e.y), degrees(e.z)}));
}

std::string turn(Session& s, std::string_view rest) {
  std::string_view path;
  auto xyz = split_last(rest, 3, path);
  const glm::vec3 angles(console_args::angle(xyz[0]), console_args::angle(xyz[1]), console_args::angle(xyz[2]));
  s.object_at(path).set_euler_angles(angles);
  return ok();
}

std::string spawn(Session& s, std::string_view rest) {
  // Words are read from the front here, unlike in teleport, because the yaw is optional and the
  // number of words at the end is not fixed. The template's name therefore cannot hold spaces.
  std::istringstream in{std::string(rest)};
  std::string name, x, y, z, yaw, extra;
  in >> name >> x >> y >> z >> yaw >> extra;
  // Words that were not there stay empty, so an empty z means fewer than four were given, and a
  // filled `extra` means more than five. "spawn gunman 1 0 2" passes with an empty yaw, which
  // counts as 0 degrees.
  if (z.empty() || !extra.empty()) throw CommandError("expected spawn TEMPLATE X Y Z [YAW]");
  const glm::vec3 at(console_args::coordinate(x), console_args::coordinate(y), console_args::coordinate(z));
  const float degrees = yaw.empty() ? 0.0f : static_cast<float>(console_args::angle(yaw));
  Object& copy = s.scene().instantiate(engine::Template(name), at, engine::quat_from_euler({0.0f, degrees, 0.0f}));
  return ok(json(copy.path()));
}

std::string text(Session& s, std::string_view rest) {
  Object& o = s.object_at(rest);
  auto* t = o.get<engine::Text>();
  if (!t) throw CommandError("no Text on " + o.path());
  return ok(json(t->text));
}

std::string enabled(Session& s, std::string_view rest) { return ok(json(s.component_at(rest, nullptr).enabled())); }

std::string interactable(Session& s, std::string_view rest) { return ok(json(s.button_at(rest).interactable)); }

std::string get(Session& s, std::string_view rest) {
  std::string_view field;
  Component& c = s.component_at(rest, &field);
  // Fields are found by their registered name, so a member that is not registered with the type
  // cannot be read or set from here.
  const engine::FieldInfo* f = c.type().field(field);
  if (!f) throw CommandError(c.type_name() + " has no field " + std::string(field));
  return ok(f->get(c));
}

std::string set(Session& s, std::string_view rest) {
  std::string_view value, field;
  // The inner call fills `value` while it cuts the text down to the member, so `value` may be
  // tested only after this line. A wrong path or type is therefore reported before a missing
  // value.
  Component& c = s.component_at(member_and_value(rest, value), &field);
  if (value.empty()) throw CommandError("expected a value");
  const engine::FieldInfo* f = c.type().field(field);
  if (!f) throw CommandError(c.type_name() + " has no field " + std::string(field));
  f->set(c, parse_value(value), engine::PathResolver(s.engine, s.scene()));
  return ok();
}

std::string call(Session& s, std::string_view rest) {
  std::string_view value, op;
  Component& c = s.component_at(member_and_value(rest, value), &op);
  // An absent argument is passed as a default Arg rather than as JSON null. A null result is
  // answered with a bare "ok", so a step that returns nothing and one that returns null read
  // alike.
  const engine::Arg arg = value.empty() ? engine::Arg{} : engine::Arg::from_json(parse_value(value));
  const json result = s.engine.call(c, op, arg);
  return result.is_null() ? ok() : ok(result);
}

// press, down and up: a button a person could use right now.
engine::Button& usable_button(Session& s, std::string_view path) {
  // The checks run on each of press, down and up, so a button that was switched off between down
  // and up refuses the up. The first failing check decides the message.
  engine::Button& b = s.button_at(path);
  if (!b.object().active()) throw CommandError(b.object().path() + " is not active");
  if (!b.enabled()) throw CommandError("the button on " + b.object().path() + " is disabled");
  if (!b.interactable) throw CommandError("the button on " + b.object().path() + " is not interactable");
  return b;
}

// The writes of one press land together; a failed commit is answered as an
// error, never as "ok".
template <class F>
std::string grouped(Session& s, F&& f) {
  // When f throws, commit() is skipped and the exception goes on to Console::execute, which
  // answers with the error. Because commit() comes before ok(), its own failure takes the same
  // path.
  engine::WriteGroup group(s.engine.store());
  f();
  group.commit();
  return ok();
}

std::string press(Session& s, std::string_view rest) {
  engine::Button& b = usable_button(s, rest);
  return grouped(s, [&] { b.click(); });
}

std::string down(Session& s, std::string_view rest) {
  engine::Button& b = usable_button(s, rest);
  return grouped(s, [&] { b.pointer_down(); });
}

std::string up(Session& s, std::string_view rest) {
  engine::Button& b = usable_button(s, rest);
  return grouped(s, [&] { b.pointer_up(); });
}

std::string key(Session& s, std::string_view rest) {
  // Everything after the action is the key's name, so a name with a space goes through whole:
  // "down pad a" feeds the key "pad a".
  auto [action, name] = split_word(rest);
  if (name.empty()) throw CommandError("expected key down|up|tap NAME");
  if (action == "down") s.engine.input().feed_key(name, true);
  else if (action == "up") s.engine.input().feed_key(name, false);
  else if (action == "tap") s.engine.input().feed_key_tap(name);
  else throw CommandError("expected key down|up|tap NAME");
  return ok();
}

std::string axis(Session& s, std::string_view rest) {
  std::string_view name;
  // Only the last word is the value, so the name may hold a space: "pad leftx 0.5" gives "pad
  // leftx" and 0.5. number() has already refused NaN, which clamp would let through, so the input
  // gets a value from -1 to 1.
  auto value = split_last(rest, 1, name);
  if (name.empty()) throw CommandError("expected axis NAME VALUE");
  // Held to the axis's range before it becomes a float, as the input holds it.
  s.engine.input().feed_axis(name, static_cast<float>(std::clamp(number(value[0]), -1.0, 1.0)));
  return ok();
}

// The upper bound keeps the cast to int exact; negative finger numbers are refused.
int finger_id(std::string_view id) { return static_cast<int>(integer_within(id, 0, INT32_MAX, "a finger number")); }

std::string touch(Session& s, std::string_view rest) {
  auto [action, args] = split_word(rest);
  std::istringstream in{std::string(args)};
  std::string id, x, y, extra;
  in >> id >> x >> y >> extra;
  if (!extra.empty()) throw CommandError("too many arguments");
  if (action == "begin" || action == "move") {
    // The words fill id, x and y in turn, so an empty y is enough to show that one of the three is
    // missing. Position and finger are both parsed before anything is fed to the input.
    if (y.empty()) throw CommandError("expected touch " + std::string(action) + " ID X Y");
    const glm::vec2 p(console_args::coordinate(x), console_args::coordinate(y));
    const int finger = finger_id(id);
    if (action == "begin") s.engine.input().feed_touch_begin(finger, p);
    else s.engine.input().feed_touch_move(finger, p);
  } else if (action == "end") {
    // A filled x means something followed the ID, which "end" does not take.
    if (id.empty() || !x.empty()) throw CommandError("expected touch end ID");
    s.engine.input().feed_touch_end(finger_id(id));
  } else {
    throw CommandError("expected touch begin|move|end");
  }
  return ok();
}

std::string store(Session& s, std::string_view rest) {
  auto [action, args] = split_word(rest);
  // The key is one word, and whatever follows it is the value. "get" therefore demands an empty
  // value and "set" a filled one; other mixtures fall through to the usage error at the end.
  auto [key, value] = split_word(args);
  if (action == "get" && !key.empty() && value.empty()) return ok(json(s.engine.store().read_int(key)));
  if (action == "set" && !key.empty() && !value.empty()) {
    // The range is checked in 64 bits, so 2147483648 is refused with a message instead of wrapping
    // when it is cast to int.
    const long long v = integer_within(value, INT32_MIN, INT32_MAX, "a stored value (a 32-bit integer)");
    s.engine.store().write_int(key, static_cast<int>(v));  // durable before the answer
    return ok();
  }
  throw CommandError("expected store get KEY or store set KEY VALUE");
}

std::string ads(Session& s, std::string_view rest) {
  auto& ads = s.engine.ads();
  if (rest.empty()) return ok(json{{"interstitial", ads.interstitial_requests()}, {"rewarded", ads.rewarded_requests()}});
  auto [action, arg] = split_word(rest);
  if (action == "ready" && (arg == "on" || arg == "off")) {
    ads.set_ready(arg == "on");
    return ok();
  }
  // Granting a reward can write to the store just as a click can, so it runs in the same kind of
  // group, and a failed commit is answered as an error.
  if (action == "reward" && arg.empty()) return grouped(s, [&] { ads.grant_reward(); });
  throw CommandError("expected ads, ads ready on|off or ads reward");
}

std::string links(Session& s, std::string_view) { return ok(json(s.engine.links().opened())); }

std::string log(Session& s, std::string_view) { return ok(json(s.engine.log().take_new())); }

std::string quit(Session& s, std::string_view) {
  // Only raises the flag. Console::run tests it before reading the next line, so the answer to
  // this command is still printed.
  s.quit = true;
  return ok();
}

// Plain pointers keep the table constant; add_builtin_commands copies each row into an Entry.
// `run` is a bare function without state of its own, so all it works on comes in through the
// Session.
struct Builtin {
  const char* word;
  // Several forms are parted by a comma and a space, which is where markdown_table splits them, so
  // that pair must not appear inside a single form.
  const char* usage;
  const char* does;
  std::string (*run)(Session&, std::string_view rest);
};

// In the order `help` and the README list them.
constexpr Builtin kBuiltins[] = {
    {"help", "help", "every command with its usage", help},
    {"scene", "scene", "the active scene", scene},
    {"load", "load NAME", "loads that scene now", load},
    {"time", "time", "game time since the load", time},
    {"timescale", "timescale [V]", "the time scale, after setting it to V", timescale},
    {"run", "run SECONDS", "runs frames at the frame time for that long", run},
    {"frames", "frames N", "runs N frames", frames},
    {"find", "find NAME", "the path of the first object of that name", find},
    {"with", "with TYPE", "the paths of all objects with that component", with},
    {"exists", "exists PATH", "whether an object is there", exists},
    {"active", "active PATH", "whether it is active in the scene", active},
    {"pos", "pos PATH", "its world position", pos},
    {"teleport", "teleport PATH X Y Z", "moves it there", teleport},
    {"angles", "angles PATH", "its world rotation, Euler degrees", angles},
    {"turn", "turn PATH X Y Z", "turns it to that world rotation, Euler degrees", turn},
    {"spawn", "spawn TEMPLATE X Y Z [YAW]",
     "a copy of a prefab (`gunman`, `health_pickup`, ...) or of an object by path at a place, turned YAW degrees; its path",
     spawn},
    {"text", "text PATH", "the string of its Text", text},
    {"enabled", "enabled PATH:Type", "whether that component is enabled", enabled},
    {"interactable", "interactable PATH", "whether its button can be used", interactable},
    {"get", "get PATH:Type.field", "any registered field, as JSON", get},
    {"set", "set PATH:Type.field VALUE", "sets it from JSON", set},
    {"call", "call PATH:Type.name [ARG]", "runs a step or handler now; its result, if any", call},
    {"press", "press PATH", "a click on a usable button", press},
    {"down", "down PATH", "pointer down on a usable button", down},
    {"up", "up PATH", "pointer up on a usable button", up},
    {"key", "key down|up|tap NAME", "a key for the next frame", key},
    {"touch", "touch begin|move ID X Y, touch end ID", "a finger for the next frame", touch},
    {"axis", "axis NAME VALUE", "a game controller's stick or trigger (\"pad leftx\"); its buttons are keys (\"pad a\")", axis},
    {"store", "store get KEY, store set KEY VALUE", "the progress store", store},
    {"ads", "ads, ads ready on|off, ads reward", "ads requested, whether one is ready, a watched video", ads},
    {"links", "links", "the addresses opened", links},
    {"log", "log", "the debug log's new lines", log},
    {"quit", "quit", "ends the session", quit},
};

}  // namespace

// ---- numbers --------------------------------------------------------------

double console_args::number(std::string_view s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) throw CommandError("not a number: " + std::string(s));
  // from_chars accepts "inf" and "nan" as numbers, so they have to be turned away here. The range
  // checks of the callers rely on it: a comparison with NaN is false, and NaN would slip past
  // them.
  if (!std::isfinite(v)) throw CommandError("not a finite number: " + std::string(s));
  return v;
}

int console_args::frames(std::string_view s) {
  return static_cast<int>(integer_within(s, 0, kMaxFrames, "a number of frames"));
}

int console_args::run_frames(std::string_view text, double frame_time) {
  const double seconds = number(text);
  const double max_seconds = rounded(kMaxFrames * frame_time);
  if (seconds < 0) throw CommandError("cannot run backwards");
  // Rounds to the nearest frame: at a frame time of 0.02, 0.055 seconds is 2.75 and runs 3 frames,
  // while 0.005 is 0.25 and runs none. `frame_time` has to be above zero.
  const double n = std::round(seconds / frame_time);
  // Compared while still a double, because casting a value too large for int is undefined. The
  // limit applies to the rounded count, so a time a hair over the maximum that rounds down to it
  // still runs.
  if (n > kMaxFrames)
    throw CommandError("one run is at most " + json(max_seconds).dump() + " seconds (" + std::to_string(kMaxFrames) +
                       " frames), not " + std::string(text));
  return static_cast<int>(n);
}

// Turns beyond a full circle and negative ones are accepted as far as the limit, both ends
// included; nothing is wrapped here.
double console_args::angle(std::string_view s) {
  const double v = number(s);
  if (std::fabs(v) > kMaxDegrees)
    throw CommandError("an angle is within -" + json(kMaxDegrees).dump() + " and " + json(kMaxDegrees).dump() +
                       " degrees, not " + std::string(s));
  return v;
}

// Shared by teleport, spawn and touch, so world positions and finger positions obey the same
// limit.
double console_args::coordinate(std::string_view s) {
  const double v = number(s);
  if (std::fabs(v) > kMaxCoordinate)
    throw CommandError("a coordinate is within -" + json(kMaxCoordinate).dump() + " and " + json(kMaxCoordinate).dump() +
                       ", not " + std::string(s));
  return v;
}

// The built-in commands go in first, so a command added later under one of their words takes that
// one's place. The engine is held by reference and has to outlive the console.
Console::Console(engine::Engine& engine) : engine_(engine) { add_builtin_commands(); }

void Console::add_builtin_commands() {
  for (const Builtin& b : kBuiltins) {
    // The stored function keeps `this`, so it is tied to this very Console and must not run after
    // it is gone. The Session is made at each call and lasts just as long as the command.
    add_command(b.word, b.usage, b.does, [this, run = b.run](std::string_view rest) {
      Session session{engine_, quit_, commands_};
      return run(session, rest);
    });
  }
}

// A word stays unique: a second command of the same word replaces the first and keeps its place in
// the list, and a new word goes to the end. Must not be called from inside a running command,
// because execute() is walking this list and growing it may move the entries.
void Console::add_command(std::string word, std::string usage, std::string does, Command command) {
  Entry entry{std::move(word), std::move(usage), std::move(does), std::move(command)};
  for (Entry& e : commands_)
    if (e.word == entry.word) {
      e = std::move(entry);
      return;
    }
  commands_.push_back(std::move(entry));
}

std::string Console::markdown_table() const {
  // A bare '|' would end the table cell, so "ads ready on|off" is written with a backslash before
  // the bar. Only the usages pass through here; `does` goes in as it is and has to be free of
  // bars.
  auto cell = [](const std::string& s) {
    std::string out;
    for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
  };
  std::string table = "| command | answer |\n|---|---|\n";
  for (const Entry& e : commands_) {
    std::string usages;
    std::string_view rest = e.usage;
    // "store get KEY, store set KEY VALUE" -> `store get KEY`, `store set KEY VALUE`
    while (!rest.empty()) {
      // For the last form there is no separator left: substr then takes all that remains, and
      // `rest` becomes empty, which ends the loop. Otherwise the step of 2 passes over the comma
      // and the space.
      const auto comma = rest.find(", ");
      const std::string_view one = rest.substr(0, comma);
      usages += (usages.empty() ? "`" : ", `") + cell(std::string(one)) + "`";
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 2);
    }
    table += "| " + usages + " | " + e.does + " |\n";
  }
  return table;
}

// Ends at a quit or at the end of the input. The result is 0 even when commands have failed, so a
// script has to look at the answers to learn of errors.
int Console::run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') continue;  // scripts may carry comments
    // Flushed after each answer, so a program that talks over a pipe gets its reply before it
    // sends the next command. Blank and comment lines get no answer at all, which matters to a
    // reader that counts lines.
    out << execute(text) << '\n' << std::flush;
  }
  return 0;
}

namespace {
// The commands that change the game, noted whole in the input journal for a
// replay. Keys, touches, axes and a watched video are noted where they go
// in (the engine's input and ads), so they are not among them; commands that
// only read are left out.
bool journaled(std::string_view word, std::string_view rest) {
  // Matched by the exact word, so a new command that changes the game has to be entered here to be
  // noted. A command that replaces a built-in one under the same word inherits its treatment.
  static constexpr std::string_view kChanging[] = {"load", "teleport", "turn", "spawn", "set",
                                                    "call", "press",    "down", "up"};
  for (std::string_view w : kChanging)
    if (word == w) return true;
  if (word == "timescale") return !rest.empty();
  // The first word after the command decides: "store set" and "ads ready" are noted, "store get",
  // a bare "ads" and "ads reward" are not.
  if (word == "store" || word == "ads") return split_word(rest).first == (word == "store" ? "set" : "ready");
  return false;
}
}  // namespace

// The one place where failures become answers: commands throw, and the text comes back as "error:
// ..." so that a session goes on after a mistake. Words are compared exactly, capitals included.
std::string Console::execute(std::string_view line) {
  auto [word, rest] = split_word(line);
  try {
    for (const Entry& e : commands_) {
      if (e.word != word) continue;
      if (!engine_.journal().on() || !journaled(word, rest)) return e.run(rest);
      // Noted before it runs, so a command that then fails is in the journal too, in the order in
      // which it was given.
      engine_.journal().note(trim(line));
      // Lives until the return below has finished, so the journal is muted for the whole run of
      // the command. Without it, things the command sets off could be noted beside the line that
      // already stands for them.
      engine::InputJournal::Mute inside(engine_.journal());
      return e.run(rest);
    }
    throw CommandError("unknown command " + std::string(word));
  } catch (const std::exception& e) {
    // Catches every standard exception, not just CommandError, so an error thrown inside the
    // engine is answered the same way. Line breaks become spaces because one command is answered
    // by one line.
    std::string message = e.what();
    for (char& c : message)
      if (c == '\n' || c == '\r') c = ' ';
    return "error: " + message;
  }
}
