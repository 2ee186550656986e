// The console's commands, on top of the engine's own operations.
#include "app/console.h"

#include "engine/loader.h"
#include "engine/ui.h"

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

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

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
  for (int i = count - 1; i >= 0; --i) {
    const auto space = s.find_last_of(" \t");
    if (space == std::string_view::npos) throw CommandError("expected " + std::to_string(count) + " numbers after the path");
    tail[i] = s.substr(space + 1);
    s = trim(s.substr(0, space));
  }
  head = s;
  return tail;
}

double number(std::string_view s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) throw CommandError("not a number: " + std::string(s));
  return v;
}

long long integer(std::string_view s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) throw CommandError("not an integer: " + std::string(s));
  return v;
}

json parse_value(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const json::exception&) {
    throw CommandError("not a JSON value: " + std::string(text));
  }
}

// Six decimals are plenty for times and positions and read well.
double rounded(double v) { return std::round(v * 1e6) / 1e6; }

std::string ok() { return "ok"; }
std::string ok(const json& v) { return "ok " + v.dump(); }

}  // namespace

Console::Console(engine::Engine& engine) : engine_(engine) {}

int Console::run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') continue;  // scripts may carry comments
    out << execute(text) << '\n' << std::flush;
  }
  return 0;
}

std::string Console::execute(std::string_view line) {
  auto [word, rest] = split_word(line);
  try {
    return dispatch(word, rest);
  } catch (const std::exception& e) {
    std::string message = e.what();
    for (char& c : message)
      if (c == '\n' || c == '\r') c = ' ';
    return "error: " + message;
  }
}

std::string Console::dispatch(std::string_view word, std::string_view rest) {
  engine::Scene* scene = engine_.scene();
  auto need_scene = [&]() -> engine::Scene& {
    if (!scene) throw CommandError("no scene is loaded");
    return *scene;
  };
  auto object_at = [&](std::string_view path) -> Object& {
    if (path.empty()) throw CommandError("expected a path such as /Canvas/Play");
    Object* o = need_scene().at_path(path);
    if (!o || o->destroyed()) throw CommandError("no object at " + std::string(path));
    return *o;
  };
  // "PATH:Type" -> the component; `after` receives what follows the type.
  auto component_at = [&](std::string_view text, std::string_view* member) -> Component& {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) throw CommandError("expected PATH:Type");
    Object& o = object_at(text.substr(0, colon));
    std::string_view type = text.substr(colon + 1);
    if (member) {
      const auto dot = type.find('.');
      if (dot == std::string_view::npos) throw CommandError("expected PATH:Type.name");
      *member = type.substr(dot + 1);
      type = type.substr(0, dot);
    }
    Component* c = o.get(type);
    if (!c) throw CommandError("no " + std::string(type) + " on " + o.path());
    return *c;
  };
  // Splits "PATH:Type.name VALUE" where PATH may hold spaces.
  auto member_and_value = [&](std::string_view text, std::string_view& value) -> std::string_view {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) throw CommandError("expected PATH:Type.name");
    const auto space = text.find_first_of(" \t", colon);
    value = space == std::string_view::npos ? std::string_view{} : trim(text.substr(space));
    return space == std::string_view::npos ? text : text.substr(0, space);
  };
  auto button_at = [&](std::string_view path) -> engine::Button& {
    Object& o = object_at(path);
    auto* b = o.get<engine::Button>();
    if (!b) throw CommandError("no Button on " + o.path());
    return *b;
  };

  if (auto it = extra_.find(word); it != extra_.end()) return it->second(rest);

  if (word == "scene") return ok(json(need_scene().name()));
  if (word == "load") {
    if (rest.empty()) throw CommandError("expected a scene name");
    engine_.load_now(std::string(rest));
    return ok();
  }
  if (word == "run") {
    const double seconds = number(rest);
    if (seconds < 0) throw CommandError("cannot run backwards");
    engine_.run_seconds(seconds);
    return ok();
  }
  if (word == "frames") {
    const long long n = integer(rest);
    if (n < 0) throw CommandError("cannot run backwards");
    engine_.run_frames(static_cast<int>(n));
    return ok();
  }
  if (word == "time") return ok(json(rounded(engine_.scene_time())));
  if (word == "timescale") {
    if (!rest.empty()) {
      const double scale = number(rest);
      if (scale < 0) throw CommandError("a time scale is 0 or more");
      engine_.clock().set_time_scale(scale);
    }
    return ok(json(rounded(engine_.clock().time_scale())));
  }
  if (word == "find") {
    Object* o = need_scene().find_any(rest);
    if (!o) throw CommandError("no object named " + std::string(rest));
    return ok(json(o->path()));
  }
  if (word == "with") {
    if (!engine_.types().find(rest)) throw CommandError("no component type " + std::string(rest));
    json paths = json::array();
    need_scene().for_each([&](Object& o) {
      if (!o.destroyed() && o.get(rest)) paths.push_back(o.path());
    });
    return ok(paths);
  }
  if (word == "exists") {
    Object* o = need_scene().at_path(rest);
    return ok(json(o != nullptr && !o->destroyed()));
  }
  if (word == "active") return ok(json(object_at(rest).active()));
  if (word == "pos") {
    const glm::vec3 p = object_at(rest).position();
    return ok(json::array({rounded(p.x), rounded(p.y), rounded(p.z)}));
  }
  if (word == "turn") {
    std::string_view path;
    auto xyz = split_last(rest, 3, path);
    object_at(path).set_euler_angles({number(xyz[0]), number(xyz[1]), number(xyz[2])});
    return ok();
  }
  if (word == "angles") {
    const glm::vec3 e = object_at(rest).euler_angles();
    // Degrees in [0, 360): a hair below 0 comes back as 359.99999..., which reads as 0.
    auto degrees = [](float a) {
      const double r = rounded(a);
      return (r >= 360.0 ? r - 360.0 : r) + 0.0;
    };
    return ok(json::array({degrees(e.x), degrees(e.y), degrees(e.z)}));
  }
  if (word == "teleport") {
    std::string_view path;
    auto xyz = split_last(rest, 3, path);
    object_at(path).set_position({number(xyz[0]), number(xyz[1]), number(xyz[2])});
    return ok();
  }
  if (word == "text") {
    Object& o = object_at(rest);
    auto* t = o.get<engine::Text>();
    if (!t) throw CommandError("no Text on " + o.path());
    return ok(json(t->text));
  }
  if (word == "enabled") return ok(json(component_at(rest, nullptr).enabled()));
  if (word == "interactable") return ok(json(button_at(rest).interactable));
  if (word == "get") {
    std::string_view field;
    Component& c = component_at(rest, &field);
    const engine::FieldInfo* f = c.type().field(field);
    if (!f) throw CommandError(c.type_name() + " has no field " + std::string(field));
    return ok(f->get(c));
  }
  if (word == "set") {
    std::string_view value, field;
    Component& c = component_at(member_and_value(rest, value), &field);
    if (value.empty()) throw CommandError("expected a value");
    const engine::FieldInfo* f = c.type().field(field);
    if (!f) throw CommandError(c.type_name() + " has no field " + std::string(field));
    f->set(c, parse_value(value), engine::PathResolver(engine_, *scene));
    return ok();
  }
  if (word == "call") {
    std::string_view value, op;
    Component& c = component_at(member_and_value(rest, value), &op);
    const engine::Arg arg = value.empty() ? engine::Arg{} : engine::Arg::from_json(parse_value(value));
    const json result = engine_.call(c, op, arg);
    return result.is_null() ? ok() : ok(result);
  }
  if (word == "press" || word == "down" || word == "up") {
    engine::Button& b = button_at(rest);
    if (!b.object().active()) throw CommandError(b.object().path() + " is not active");
    if (!b.enabled()) throw CommandError("the button on " + b.object().path() + " is disabled");
    if (!b.interactable) throw CommandError("the button on " + b.object().path() + " is not interactable");
    if (word == "press") b.click();
    else if (word == "down") b.pointer_down();
    else b.pointer_up();
    return ok();
  }
  if (word == "key") {
    auto [action, name] = split_word(rest);
    if (name.empty()) throw CommandError("expected key down|up|tap NAME");
    if (action == "down") engine_.input().feed_key(name, true);
    else if (action == "up") engine_.input().feed_key(name, false);
    else if (action == "tap") engine_.input().feed_key_tap(name);
    else throw CommandError("expected key down|up|tap NAME");
    return ok();
  }
  if (word == "axis") {
    std::string_view name;
    auto value = split_last(rest, 1, name);
    if (name.empty()) throw CommandError("expected axis NAME VALUE");
    engine_.input().feed_axis(name, static_cast<float>(number(value[0])));
    return ok();
  }
  if (word == "touch") {
    auto [action, args] = split_word(rest);
    std::istringstream in{std::string(args)};
    std::string id, x, y, extra;
    in >> id >> x >> y >> extra;
    if (!extra.empty()) throw CommandError("too many arguments");
    if (action == "begin" || action == "move") {
      if (y.empty()) throw CommandError("expected touch " + std::string(action) + " ID X Y");
      const glm::vec2 p{number(x), number(y)};
      if (action == "begin") engine_.input().feed_touch_begin(static_cast<int>(integer(id)), p);
      else engine_.input().feed_touch_move(static_cast<int>(integer(id)), p);
    } else if (action == "end") {
      if (id.empty() || !x.empty()) throw CommandError("expected touch end ID");
      engine_.input().feed_touch_end(static_cast<int>(integer(id)));
    } else {
      throw CommandError("expected touch begin|move|end");
    }
    return ok();
  }
  if (word == "store") {
    auto [action, args] = split_word(rest);
    auto [key, value] = split_word(args);
    if (action == "get" && !key.empty() && value.empty()) return ok(json(engine_.store().read_int(key)));
    if (action == "set" && !key.empty() && !value.empty()) {
      const long long v = integer(value);
      if (v < INT32_MIN || v > INT32_MAX) throw CommandError("the store holds 32-bit integers");
      engine_.store().write_int(key, static_cast<int>(v));
      return ok();
    }
    throw CommandError("expected store get KEY or store set KEY VALUE");
  }
  if (word == "ads") {
    auto& ads = engine_.ads();
    if (rest.empty()) return ok(json{{"interstitial", ads.interstitial_requests()}, {"rewarded", ads.rewarded_requests()}});
    auto [action, arg] = split_word(rest);
    if (action == "ready" && (arg == "on" || arg == "off")) {
      ads.set_ready(arg == "on");
      return ok();
    }
    if (action == "reward" && arg.empty()) {
      ads.grant_reward();
      return ok();
    }
    throw CommandError("expected ads, ads ready on|off or ads reward");
  }
  if (word == "links") return ok(json(engine_.links().opened()));
  if (word == "log") return ok(json(engine_.log().take_new()));
  if (word == "quit") {
    quit_ = true;
    return ok();
  }
  throw CommandError("unknown command " + std::string(word));
}
