// The city generator: reads a layout file, works out the whole plan (streets,
// blocks, the big buildings, landmarks and the minimap's picture), and only
// then builds it as objects under the generator's own object.
#include "platform/city.h"

#include "engine/engine.h"
#include "engine/json_doc.h"
#include "engine/object.h"
#include "engine/physics/colliders.h"
#include "engine/scene.h"
#include "engine/visual.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

namespace platform {

float GroundRect::distance(glm::vec2 p) const {
  const float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
  const float dz = std::max({z0 - p.y, 0.0f, p.y - z1});
  return std::sqrt(dx * dx + dz * dz);
}

namespace {
// The first entry of a plan's list with that name, or null.
template <class T>
const T* named(const std::vector<T>& list, std::string_view name) {
  for (const auto& entry : list)
    if (entry.name == name) return &entry;
  return nullptr;
}
}  // namespace

const CityLoop* CityPlan::loop(std::string_view name) const { return named(loops, name); }
const CityLandmark* CityPlan::landmark(std::string_view name) const { return named(landmarks, name); }
const CityStructure* CityPlan::structure(std::string_view name) const { return named(structures, name); }

const CityStreet* CityPlan::street_at(glm::vec2 xz) const {
  for (const auto& s : streets)
    if (s.area.contains(xz)) return &s;
  return nullptr;
}

namespace {

using engine::Color;
using glm::vec2;
using glm::vec3;

constexpr float kLane = 3.5f;      // one lane of traffic
constexpr float kSidewalk = 4.0f;  // round every block
constexpr float kPi = 3.14159265f;

// Heights of the flat layers over the ground's top, a few centimetres apart
// so that no two of them fight over the same depth.
constexpr float kYLand = 0.02f;
constexpr float kYStreet = 0.04f;
constexpr float kYSidewalk = 0.06f;
constexpr float kYMarking = 0.07f;
constexpr float kYLot = 0.08f;
constexpr float kYDetail = 0.10f;
// The desert round the city lies a little below the ground's top.
constexpr float kYDesert = -0.05f;

// ---- colours --------------------------------------------------------------

Color rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
Color shade(Color c, float f) { return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a}; }

const Color kSand = rgb(0.86f, 0.77f, 0.58f);
const Color kDesert = rgb(0.83f, 0.72f, 0.52f);
const Color kDune = rgb(0.80f, 0.67f, 0.46f);
const Color kBeach = rgb(0.93f, 0.86f, 0.68f);
const Color kSea = rgb(0.13f, 0.45f, 0.66f);
const Color kAsphalt = rgb(0.21f, 0.21f, 0.23f);
const Color kSidewalkGrey = rgb(0.70f, 0.68f, 0.64f);
const Color kPaving = rgb(0.80f, 0.76f, 0.68f);
const Color kYard = rgb(0.46f, 0.45f, 0.44f);
const Color kGrass = rgb(0.36f, 0.60f, 0.28f);
const Color kDryGrass = rgb(0.62f, 0.62f, 0.38f);
const Color kPath = rgb(0.87f, 0.80f, 0.63f);
const Color kPond = rgb(0.22f, 0.52f, 0.72f);
const Color kWhiteLine = rgb(0.95f, 0.95f, 0.92f);
const Color kYellowLine = rgb(0.96f, 0.78f, 0.18f);
const Color kConcrete = rgb(0.66f, 0.65f, 0.63f);
const Color kTrunk = rgb(0.45f, 0.32f, 0.20f);
const Color kLeaves = rgb(0.22f, 0.48f, 0.20f);
const Color kPalmLeaves = rgb(0.30f, 0.56f, 0.22f);

const std::vector<Color> kDowntown = {rgb(0.46f, 0.60f, 0.74f), rgb(0.72f, 0.75f, 0.79f), rgb(0.90f, 0.90f, 0.88f),
                                      rgb(0.36f, 0.60f, 0.64f), rgb(0.64f, 0.54f, 0.42f), rgb(0.30f, 0.38f, 0.48f)};
const std::vector<Color> kMidRise = {rgb(0.86f, 0.76f, 0.60f), rgb(0.91f, 0.85f, 0.73f), rgb(0.94f, 0.90f, 0.80f),
                                     rgb(0.78f, 0.53f, 0.39f), rgb(0.78f, 0.78f, 0.76f), rgb(0.88f, 0.74f, 0.68f)};
const std::vector<Color> kVilla = {rgb(0.96f, 0.95f, 0.91f), rgb(0.93f, 0.88f, 0.76f), rgb(0.90f, 0.82f, 0.66f),
                                   rgb(0.94f, 0.89f, 0.70f), rgb(0.86f, 0.80f, 0.74f)};
const std::vector<Color> kShed = {rgb(0.55f, 0.60f, 0.66f), rgb(0.62f, 0.62f, 0.60f), rgb(0.60f, 0.40f, 0.30f),
                                  rgb(0.48f, 0.56f, 0.50f)};
const std::vector<Color> kContainers = {rgb(0.72f, 0.20f, 0.16f), rgb(0.16f, 0.36f, 0.62f), rgb(0.20f, 0.52f, 0.30f),
                                        rgb(0.86f, 0.56f, 0.14f), rgb(0.56f, 0.56f, 0.58f)};

// ---- a random source that is the same on every machine -------------------

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {
    if (s_ == 0) s_ = 1;
    for (int i = 0; i < 4; ++i) next();
  }
  std::uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  float range(float a, float b) { return a + (b - a) * unit(); }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  bool chance(float p) { return unit() < p; }
  const Color& pick(const std::vector<Color>& v) { return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))]; }

 private:
  std::uint32_t s_;
};

// ---- reading the layout ---------------------------------------------------

// A value of the layout with its place in the file, so that every complaint
// names the line it is about.
class Node {
 public:
  Node(const engine::JsonDoc& doc, const nlohmann::json& value, std::string pointer)
      : doc_(&doc), v_(&value), ptr_(std::move(pointer)) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw LayoutError(doc_->file + ":" + std::to_string(doc_->line_of(ptr_)) + ": " + what);
  }

  bool is_string() const { return v_->is_string(); }
  bool is_number() const { return v_->is_number(); }
  bool is_object() const { return v_->is_object(); }
  bool has(const char* key) const { return v_->is_object() && v_->contains(key); }

  Node at(const char* key) const {
    if (!v_->is_object()) fail("expected an object");
    auto it = v_->find(key);
    if (it == v_->end()) fail(std::string("\"") + key + "\" is missing");
    return Node(*doc_, *it, ptr_ + "/" + key);
  }
  std::optional<Node> opt(const char* key) const {
    if (!has(key)) return std::nullopt;
    return at(key);
  }
  // Refuses keys outside the list: a misspelt key would otherwise be ignored.
  void only(std::initializer_list<const char*> keys) const {
    if (!v_->is_object()) fail("expected an object");
    for (auto it = v_->begin(); it != v_->end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Node(*doc_, it.value(), ptr_ + "/" + it.key()).fail("unknown key \"" + it.key() + "\"");
    }
  }
  std::size_t size() const {
    if (!v_->is_array()) fail("expected a list");
    return v_->size();
  }
  Node operator[](std::size_t i) const { return Node(*doc_, (*v_)[i], ptr_ + "/" + std::to_string(i)); }

  float num() const {
    if (!v_->is_number()) fail("expected a number");
    return v_->get<float>();
  }
  float positive() const {
    const float v = num();
    if (!(v > 0.0f)) fail("expected a number above 0");
    return v;
  }
  int integer() const {
    if (!v_->is_number_integer()) fail("expected a whole number");
    return v_->get<int>();
  }
  std::string str() const {
    if (!v_->is_string()) fail("expected a text");
    return v_->get<std::string>();
  }
  std::string name() const {
    std::string s = str();
    if (s.empty() || s.find('/') != std::string::npos || s.find(':') != std::string::npos)
      fail("a name must be a non-empty text without '/' or ':'");
    return s;
  }
  bool flag() const {
    if (!v_->is_boolean()) fail("expected true or false");
    return v_->get<bool>();
  }
  vec2 xz() const {
    if (!v_->is_array() || v_->size() != 2) fail("expected a point [x, z]");
    return {(*this)[0].num(), (*this)[1].num()};
  }
  GroundRect rect() const {
    if (!v_->is_array() || v_->size() != 4) fail("expected a rectangle [x0, z0, x1, z1]");
    GroundRect r{(*this)[0].num(), (*this)[1].num(), (*this)[2].num(), (*this)[3].num()};
    if (!(r.x0 < r.x1 && r.z0 < r.z1)) fail("a rectangle [x0, z0, x1, z1] needs x0 < x1 and z0 < z1");
    return r;
  }

 private:
  const engine::JsonDoc* doc_;
  const nlohmann::json* v_;
  std::string ptr_;
};

struct GridLine {
  float at = 0;
  std::string name;
  float width = 14;
  float median = 0;
};

// The side a structure's front (its way in) faces, as the turn about y that
// brings the structure's own front (-z) round to it.
float facing_yaw(const Node& n) {
  const std::string f = n.str();
  if (f == "south") return 0.0f;
  if (f == "east") return -90.0f;
  if (f == "north") return 180.0f;
  if (f == "west") return 90.0f;
  n.fail("facing must be \"north\", \"south\", \"east\" or \"west\"");
}

// ---- the planner ----------------------------------------------------------

class Planner {
 public:
  explicit Planner(const engine::JsonDoc& doc) : doc_(doc), root_(doc, doc.root, "") {}

  CityPlan run() {
    plan_.file = doc_.file;
    read_frame();
    plan_streets();
    plan_roads();
    plan_structures();
    plan_landmarks();
    plan_blocks();
    plan_edges();
    plan_road_houses();
    cut_hidden_ground();
    return std::move(plan_);
  }

 private:
  // ---- the frame: format, land, the grid, the loops ----

  void read_frame() {
    root_.only({"format", "seed", "land", "beach", "street_width", "x", "z", "blocks", "loops", "roads", "structures",
                "landmarks"});
    const Node format = root_.at("format");
    if (!format.is_number() || format.integer() != 1) format.fail("this generator reads layout format 1");
    if (auto s = root_.opt("seed")) seed_ = static_cast<std::uint32_t>(s->integer());
    plan_.land = root_.at("land").rect();
    if (auto b = root_.opt("beach")) beach_ = b->positive();
    if (auto w = root_.opt("street_width")) plan_.street_width = w->positive();
    if (plan_.street_width < 4 * kLane) root_.at("street_width").fail("streets carry two lanes each way: 14 m at least");
    xs_ = read_lines(root_.at("x"));
    zs_ = read_lines(root_.at("z"));
    for (const auto* lines : {&xs_, &zs_}) {
      const float lo = lines == &xs_ ? plan_.land.x0 : plan_.land.z0;
      const float hi = lines == &xs_ ? plan_.land.x1 : plan_.land.z1;
      const char* key = lines == &xs_ ? "x" : "z";
      if (lines->front().at - lines->front().width / 2 <= lo || lines->back().at + lines->back().width / 2 >= hi)
        root_.at(key).fail("the grid's streets must lie inside the land");
    }
  }

  std::vector<GridLine> read_lines(const Node& list) {
    std::vector<GridLine> out;
    if (list.size() < 2) list.fail("the grid needs two streets at least");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Node n = list[i];
      GridLine g;
      g.width = plan_.street_width;
      if (n.is_number()) {
        g.at = n.num();
      } else {
        n.only({"at", "name", "width", "median"});
        g.at = n.at("at").num();
        if (auto v = n.opt("name")) g.name = v->name();
        if (auto v = n.opt("width")) g.width = v->positive();
        if (auto v = n.opt("median")) g.median = v->num();
        if (g.median < 0 || (g.width - g.median) / 2 < 2 * kLane)
          n.fail("a street needs two lanes each way beside its median");
      }
      if (!out.empty() && g.at - g.width / 2 <= out.back().at + out.back().width / 2 + 10)
        n.fail("streets must run in order, west to east (south to north), with blocks between them");
      out.push_back(g);
    }
    return out;
  }

  // ---- streets ----

  float span_lo(const std::vector<GridLine>& v) const { return v.front().at - v.front().width / 2; }
  float span_hi(const std::vector<GridLine>& v) const { return v.back().at + v.back().width / 2; }

  void plan_streets() {
    Piece& asphalt = piece("Streets", "Asphalt");
    for (int axis = 0; axis < 2; ++axis) {
      const bool ns = axis == 0;
      const auto& lines = ns ? xs_ : zs_;
      const auto& across = ns ? zs_ : xs_;
      for (const GridLine& g : lines) {
        CityStreet s;
        s.name = g.name;
        s.north_south = ns;
        s.width = g.width;
        s.median = g.median;
        s.area = ns ? GroundRect{g.at - g.width / 2, span_lo(across), g.at + g.width / 2, span_hi(across)}
                    : GroundRect{span_lo(across), g.at - g.width / 2, span_hi(across), g.at + g.width / 2};
        plan_.streets.push_back(s);
        flat(asphalt, s.area, kYStreet, kAsphalt);
        map(s.area, MapLayer::Street);
        Piece& marks = piece("Streets", (g.name.empty() ? std::string(ns ? "x " : "z ") + fmt(g.at) : g.name) + " markings");
        for (std::size_t j = 0; j + 1 < across.size(); ++j) {
          const float s0 = across[j].at + across[j].width / 2;
          const float s1 = across[j + 1].at - across[j + 1].width / 2;
          mark_segment(marks, ns, g.at, s0, s1, g.width, g.median, true, true);
        }
      }
    }
    // The loops the traffic drives: rectangles whose sides are streets of the grid.
    const Node loops = root_.at("loops");
    if (!loops.is_object()) loops.fail("expected an object of named rectangles");
    for (const auto& [name, value] : doc_.root.at("loops").items()) {
      const Node n(doc_, value, "/loops/" + name);
      const GroundRect r = n.rect();
      auto on_grid = [](const std::vector<GridLine>& v, float at) {
        return std::any_of(v.begin(), v.end(), [&](const GridLine& g) { return std::abs(g.at - at) < 0.01f; });
      };
      for (float x : {r.x0, r.x1})
        if (!on_grid(xs_, x)) n.fail("loop \"" + name + "\": x " + fmt(x) + " is not a street of the grid");
      for (float z : {r.z0, r.z1})
        if (!on_grid(zs_, z)) n.fail("loop \"" + name + "\": z " + fmt(z) + " is not a street of the grid");
      plan_.loops.push_back({name, r});
    }
  }

  // Lane markings of one stretch of street between two crossings: the centre
  // line (or the planted median), dashed lines between lanes, stop lines
  // before the crossings on the side whose traffic comes to them.
  void mark_segment(Piece& p, bool ns, float c, float s0, float s1, float width, float median, bool stop_lo,
                    bool stop_hi) {
    if (s1 - s0 < 6) return;
    // A strip across (a, b) from the centre line and along (u0, u1).
    auto strip = [&](float a, float b, float u0, float u1, float y, Color col) {
      const GroundRect r = ns ? GroundRect{c + a, u0, c + b, u1} : GroundRect{u0, c + a, u1, c + b};
      flat(p, r, y, col);
    };
    const float half = width / 2;
    if (median > 0) {
      strip(-median / 2, median / 2, s0 + 2, s1 - 2, kYSidewalk, kGrass);
      strip(-median / 2 - 0.3f, -median / 2, s0 + 2, s1 - 2, kYSidewalk, kSidewalkGrey);
      strip(median / 2, median / 2 + 0.3f, s0 + 2, s1 - 2, kYSidewalk, kSidewalkGrey);
      // Palms and lamps down the median.
      for (float u = s0 + 10; u < s1 - 8; u += 20) {
        const vec2 at = ns ? vec2(c, u) : vec2(u, c);
        palm(at, 0.9f + 0.1f * std::sin(u));
      }
    } else {
      strip(-0.28f, -0.12f, s0, s1, kYMarking, kYellowLine);
      strip(0.12f, 0.28f, s0, s1, kYMarking, kYellowLine);
    }
    const int lanes = static_cast<int>((half - median / 2) / kLane);
    for (int k = 1; k < lanes; ++k) {
      const float off = median / 2 + kLane * static_cast<float>(k);
      for (float u = s0 + 4; u + 4 <= s1 - 4; u += 12) {
        strip(off - 0.08f, off + 0.08f, u, u + 4, kYMarking, kWhiteLine);
        strip(-off - 0.08f, -off + 0.08f, u, u + 4, kYMarking, kWhiteLine);
      }
    }
    // Traffic keeps right: going north (+z) or west (-x) it uses the + side.
    const float inner = std::max(median / 2, 0.3f);
    if (stop_hi) {  // northbound / eastbound traffic reaches the far end
      if (ns) strip(inner, half - 0.3f, s1 - 1.6f, s1 - 1.0f, kYMarking, kWhiteLine);
      else strip(-half + 0.3f, -inner, s1 - 1.6f, s1 - 1.0f, kYMarking, kWhiteLine);
    }
    if (stop_lo) {
      if (ns) strip(-half + 0.3f, -inner, s0 + 1.0f, s0 + 1.6f, kYMarking, kWhiteLine);
      else strip(inner, half - 0.3f, s0 + 1.0f, s0 + 1.6f, kYMarking, kWhiteLine);
    }
  }

  // ---- extra roads off the grid ----

  struct Road {
    std::string name;
    vec2 from, to;
    float width;
    bool dead_end = false;
    bool houses = false;
  };

  void plan_roads() {
    const auto list = root_.opt("roads");
    if (!list) return;
    Piece& asphalt = piece("Streets", "Roads");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Node n = (*list)[i];
      n.only({"name", "from", "to", "width", "dead_end", "houses"});
      Road r;
      r.name = n.at("name").name();
      r.from = n.at("from").xz();
      r.to = n.at("to").xz();
      r.width = plan_.street_width;
      if (auto v = n.opt("width")) r.width = v->positive();
      if (auto v = n.opt("dead_end")) r.dead_end = v->flag();
      if (auto v = n.opt("houses")) r.houses = v->flag();
      const bool ns = std::abs(r.from.x - r.to.x) < 0.01f;
      if (!ns && std::abs(r.from.y - r.to.y) >= 0.01f) n.fail("a road runs straight north-south or east-west");
      if (glm::distance(r.from, r.to) < 20) n.fail("a road must be 20 m long at least");
      const float h = r.width / 2;
      CityStreet s;
      s.name = r.name;
      s.north_south = ns;
      s.width = r.width;
      s.area = ns ? GroundRect{r.from.x - h, std::min(r.from.y, r.to.y), r.from.x + h, std::max(r.from.y, r.to.y)}
                  : GroundRect{std::min(r.from.x, r.to.x), r.from.y - h, std::max(r.from.x, r.to.x), r.from.y + h};
      if (!plan_.land.inset(1).contains({s.area.x0, s.area.z0}) || !plan_.land.inset(1).contains({s.area.x1, s.area.z1}))
        n.fail("road \"" + r.name + "\" leaves the land");
      plan_.streets.push_back(s);
      flat(asphalt, s.area, kYStreet, kAsphalt);
      map(s.area, MapLayer::Street);
      claims_.push_back(s.area.inset(-2));
      // Markings from where it leaves a street to its far end.
      float lo = ns ? s.area.z0 : s.area.x0, hi = ns ? s.area.z1 : s.area.x1;
      bool lo_meets = false, hi_meets = false;
      for (const CityStreet& other : plan_.streets) {
        if (&other == &plan_.streets.back() || other.north_south == ns) continue;
        const float o_lo = ns ? other.area.z0 : other.area.x0, o_hi = ns ? other.area.z1 : other.area.x1;
        const float c = ns ? r.from.x : r.from.y;
        const float across_lo = ns ? other.area.x0 : other.area.z0, across_hi = ns ? other.area.x1 : other.area.z1;
        if (c < across_lo || c > across_hi) continue;
        if (o_hi >= lo && o_lo <= lo) lo = o_hi, lo_meets = true;
        if (o_lo <= hi && o_hi >= hi) hi = o_lo, hi_meets = true;
      }
      Piece& marks = piece("Streets", r.name + " markings");
      const float end_room = r.dead_end ? 12.0f : 0.0f;
      const bool far_is_hi = ns ? r.to.y > r.from.y : r.to.x > r.from.x;
      mark_segment(marks, ns, ns ? r.from.x : r.from.y, lo + (far_is_hi ? 0 : end_room), hi - (far_is_hi ? end_room : 0),
                   r.width, 0, lo_meets, hi_meets);
      if (r.dead_end) {
        // A turning circle at the far end.
        Piece& circle = piece("Streets", r.name + " turning circle");
        const float radius = r.width * 0.8f;
        circle.position = vec3(r.to.x, 0, r.to.y);
        circle.shapes.push_back({"cylinder", vec3(0, kYStreet - 0.005f, 0), vec3(2 * radius, 0.01f, 2 * radius), {}, kAsphalt});
        circle.shapes.push_back(
            {"cylinder", vec3(0, kYMarking - 0.005f, 0), vec3(2 * radius - 9, 0.01f, 2 * radius - 9), {}, kSidewalkGrey});
        map({r.to.x - radius, r.to.y - radius, r.to.x + radius, r.to.y + radius}, MapLayer::Street);
        claims_.push_back({r.to.x - radius - 2, r.to.y - radius - 2, r.to.x + radius + 2, r.to.y + radius + 2});
      }
      roads_.push_back(r);
    }
  }

  // Villas numbered along a road that asks for them, odd numbers on one side
  // and even on the other, and the next even number across its far end.
  void plan_road_houses() {
    for (const Road& r : roads_) {
      if (!r.houses) continue;
      const bool ns = std::abs(r.from.x - r.to.x) < 0.01f;
      const vec2 dir = glm::normalize(r.to - r.from);
      const vec2 side(dir.y, -dir.x);  // right of the way in
      const float length = glm::distance(r.from, r.to);
      const float end_room = r.dead_end ? r.width * 0.8f + 4 : 0.0f;
      Rng rng(seed_ ^ static_cast<std::uint32_t>(std::hash<std::string>{}(r.name)));
      int number = 1;
      for (float u = plan_.street_width / 2 + 9; u + 9 < length - end_room; u += 18) {
        for (int s = 0; s < 2; ++s) {
          const float sign = s == 0 ? -1.0f : 1.0f;  // odd on the left, even on the right
          const vec2 c = r.from + dir * u + side * sign * (r.width / 2 + 11);
          const GroundRect foot = ns ? GroundRect{c.x - 6, c.y - 5, c.x + 6, c.y + 5} : GroundRect{c.x - 5, c.y - 6, c.x + 5, c.y + 6};
          villa(rng, foot, r.name + " " + std::to_string(s == 0 ? number : number + 1));
        }
        number += 2;
      }
      if (r.dead_end) {
        const vec2 c = r.to + dir * (r.width * 0.8f + 10);
        villa(rng, {c.x - 6, c.y - 6, c.x + 6, c.y + 6}, r.name + " " + std::to_string(number + (number % 2 == 0 ? 0 : 1)));
      }
    }
  }

  // ---- structures: the big buildings the missions visit ----

  struct Frame {
    vec2 origin;
    float yaw = 0;
    vec3 world(vec3 local) const {
      const vec3 r = engine::quat_from_euler({0, yaw, 0}) * local;
      return {origin.x + r.x, r.y, origin.y + r.z};
    }
    GroundRect world_rect(const GroundRect& local) const {
      const vec3 a = world({local.x0, 0, local.z0}), b = world({local.x1, 0, local.z1});
      return {std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
    }
  };

  void plan_structures() {
    const auto list = root_.opt("structures");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Node n = (*list)[i];
      const std::string kind = n.at("kind").str();
      CityStructure s;
      s.kind = kind;
      s.name = n.at("name").name();
      if (plan_.structure(s.name)) n.at("name").fail("two structures are named \"" + s.name + "\"");
      Frame f;
      if (kind == "airport") {
        n.only({"kind", "name", "area"});
        airport(s, n.at("area").rect());
      } else {
        f.origin = n.at("at").xz();
        f.yaw = facing_yaw(n.at("facing"));
        if (kind == "tower") {
          n.only({"kind", "name", "at", "facing", "height"});
          float h = 56;
          if (auto v = n.opt("height")) h = v->positive();
          if (h < 16 || h > 120) n.at("height").fail("a tower stands 16 to 120 m high");
          tower(s, f, h);
        } else if (kind == "parking") {
          n.only({"kind", "name", "at", "facing", "floors"});
          int floors = 3;
          if (auto v = n.opt("floors")) floors = v->integer();
          if (floors < 1 || floors > 8) n.at("floors").fail("a parking building has 1 to 8 floors above the ground");
          parking(s, f, floors);
        } else if (kind == "mall") {
          n.only({"kind", "name", "at", "facing"});
          mall(s, f);
        } else if (kind == "palace") {
          n.only({"kind", "name", "at", "facing"});
          palace(s, f);
        } else if (kind == "hotel") {
          n.only({"kind", "name", "at", "facing"});
          hotel(s, f);
        } else {
          n.at("kind").fail("unknown structure kind \"" + kind +
                            "\" (tower, parking, mall, palace, hotel or airport)");
        }
      }
      if (!plan_.land.inset(2).contains(s.footprint.center()) || !plan_.land.contains({s.footprint.x0, s.footprint.z0}) ||
          !plan_.land.contains({s.footprint.x1, s.footprint.z1}))
        n.fail("structure \"" + s.name + "\" does not fit on the land");
      for (const CityStreet& st : plan_.streets)
        if (st.area.overlaps(s.footprint.inset(0.5f)) && kind != "airport")
          n.fail("structure \"" + s.name + "\" stands on a street (" + (st.name.empty() ? "unnamed" : st.name) + ")");
      claims_.push_back(s.footprint.inset(-3));
      plan_.structures.push_back(std::move(s));
    }
  }

  // A slab of a ramp between two points of its top surface, in the frame f.
  // Ramps run along the frame's own x or z; the slab's top meets both points.
  void ramp(const Frame& f, const std::string& group, const std::string& name, vec3 a, vec3 b, float width,
            float thickness, Color color, bool rail_plus, bool rail_minus) {
    const vec3 d = b - a;
    const bool along_x = std::abs(d.x) > std::abs(d.z);
    const float run = along_x ? d.x : d.z;
    const float length = std::sqrt(run * run + d.y * d.y) + 0.2f;  // overlaps the landings a little
    const float angle = std::atan2(d.y, std::abs(run));
    // Turning about z raises +x; turning about x lowers +z.
    vec3 tilt(0.0f);
    vec3 normal;
    if (along_x) {
      const float a_deg = glm::degrees(run > 0 ? angle : -angle);
      tilt.z = a_deg;
      const float r = glm::radians(a_deg);
      normal = vec3(-std::sin(r), std::cos(r), 0);
    } else {
      const float a_deg = glm::degrees(run > 0 ? -angle : angle);
      tilt.x = a_deg;
      const float r = glm::radians(a_deg);
      normal = vec3(0, std::cos(r), std::sin(r));
    }
    const vec3 mid = (a + b) * 0.5f - normal * (thickness * 0.5f);
    Piece& p = piece(group, name);
    p.position = f.world(mid);
    p.rotation = vec3(tilt.x, f.yaw, tilt.z);
    const vec3 size = along_x ? vec3(length, thickness, width) : vec3(width, thickness, length);
    p.shapes.push_back({"box", vec3(0), size, {}, color});
    p.colliders.push_back({vec3(0), size});
    // Low walls along its open sides, riding the slope.
    for (int s = 0; s < 2; ++s) {
      if ((s == 0 && !rail_plus) || (s == 1 && !rail_minus)) continue;
      const float side = (s == 0 ? 1.0f : -1.0f) * (width / 2 - 0.15f);
      const vec3 at = along_x ? vec3(0, thickness / 2 + 0.5f, side) : vec3(side, thickness / 2 + 0.5f, 0);
      const vec3 rs = along_x ? vec3(length, 1.0f, 0.3f) : vec3(0.3f, 1.0f, length);
      p.shapes.push_back({"box", at, rs, {}, shade(color, 0.85f)});
      p.colliders.push_back({at, rs});
    }
  }

  // The century tower: a tower whose roof is reached by a ramp that winds
  // round it twice, a quarter of the way up on each face.
  void tower(CityStructure& s, const Frame& f, float height) {
    const std::string group = "Structures/" + s.name;
    const float body = 15, strip = 6, outer = body + strip, t = 0.4f;
    const float rise = height / 8;
    const Color glass = rgb(0.40f, 0.55f, 0.70f), frame = rgb(0.86f, 0.87f, 0.88f), deck = kConcrete;
    Piece& main = piece(group, s.name);
    main.position = f.world(vec3(0));
    main.rotation = vec3(0, f.yaw, 0);
    solid(main, vec3(0, (height - t) / 2, 0), vec3(2 * body, height - t, 2 * body), glass);
    for (float y = 3.0f; y < height - 2; y += 4.0f)
      main.shapes.push_back({"box", vec3(0, y, 0), vec3(2 * body + 0.2f, 0.8f, 2 * body + 0.2f), {}, frame});
    // Corner landings, one per quarter turn; the ramp goes east on the
    // south face, north on the east face, west on the north face, south on the west face.
    const vec2 corners[4] = {{outer - strip / 2, -(outer - strip / 2)},
                             {outer - strip / 2, outer - strip / 2},
                             {-(outer - strip / 2), outer - strip / 2},
                             {-(outer - strip / 2), -(outer - strip / 2)}};
    const vec2 start(-(outer - strip / 2), -(outer - strip / 2));
    s.climb.push_back(f.world(vec3(start.x, 0, start.y - 10)));
    s.climb.push_back(f.world(vec3(start.x, 0, start.y)));
    for (int k = 0; k < 8; ++k) {
      const int face = k % 4;
      const float y0 = rise * static_cast<float>(k), y1 = rise * static_cast<float>(k + 1);
      vec3 a, b;
      const float m = outer - strip / 2;
      switch (face) {
        case 0: a = {-body, y0, -m}, b = {body, y1, -m}; break;
        case 1: a = {m, y0, -body}, b = {m, y1, body}; break;
        case 2: a = {body, y0, m}, b = {-body, y1, m}; break;
        default: a = {-m, y0, body}, b = {-m, y1, -body}; break;
      }
      // A rail on its outer side (-z on the south face, +x on the east, +z
      // on the north, -x on the west); the tower's wall is on the inner side.
      const bool rail_plus = face == 1 || face == 2;
      ramp(f, group, "Ramp " + std::to_string(k + 1), a, b, strip, t, deck, rail_plus, !rail_plus);
      const vec2 c = corners[face];
      s.climb.push_back(f.world(vec3(c.x, y1, c.y)));
      if (k < 7) {
        solid(main, vec3(c.x, y1 - t / 2, c.y), vec3(strip, t, strip), deck);
        // Rails round the corner's two outer sides.
        const float sx = c.x > 0 ? 1.0f : -1.0f, sz = c.y > 0 ? 1.0f : -1.0f;
        solid(main, vec3(c.x + sx * (strip / 2 - 0.15f), y1 + 0.5f, c.y), vec3(0.3f, 1.0f, strip), shade(deck, 0.85f));
        solid(main, vec3(c.x, y1 + 0.5f, c.y + sz * (strip / 2 - 0.15f)), vec3(strip, 1.0f, 0.3f), shade(deck, 0.85f));
      }
    }
    // The roof: the tower's top with the south strip, and the south-west
    // corner where the ramp comes out; a parapet round it but on that side.
    solid(main, vec3(0, height - t / 2, (-outer + body) / 2), vec3(2 * body, t, body + outer), deck);
    solid(main, vec3(-(outer - strip / 2), height - t / 2, -(outer - strip / 2)), vec3(strip, t, strip), deck);
    const Color wall = frame;
    const float py = height + 0.55f;
    solid(main, vec3(0, py, body - 0.15f), vec3(2 * body, 1.1f, 0.3f), wall);                 // north
    solid(main, vec3(body - 0.15f, py, (-outer + body) / 2), vec3(0.3f, 1.1f, body + outer), wall);  // east
    solid(main, vec3(-strip / 2, py, -outer + 0.15f), vec3(2 * outer - strip, 1.1f, 0.3f), wall);    // south
    solid(main, vec3(-outer + 0.15f, py, -(outer - strip / 2)), vec3(0.3f, 1.1f, strip), wall);      // south-west
    solid(main, vec3(-body + 0.15f, py, 0), vec3(0.3f, 1.1f, 2 * body), wall);                       // over the ramp
    // A mast on the roof's north-east corner.
    main.shapes.push_back({"cylinder", vec3(body - 3, height + 9, body - 3), vec3(0.8f, 18, 0.8f), {}, frame});
    main.shapes.push_back({"sphere", vec3(body - 3, height + 18.5f, body - 3), vec3(1.4f), {}, rgb(0.9f, 0.2f, 0.15f)});
    // Off the ramp along the south strip, then to the middle of the roof.
    s.climb.push_back(f.world(vec3(0, height, -(outer - strip / 2))));
    s.climb.push_back(f.world(vec3(0, height, 0)));
    s.footprint = f.world_rect({-outer, -outer, outer, outer});
    s.points.push_back({"Entrance", f.world(vec3(start.x, 0, -outer - 8))});
    s.points.push_back({"Roof top", f.world(vec3(0, height, 0))});
    map(f.world_rect({-body, -body, body, body}), MapLayer::Building);
    map(f.world_rect({-outer, -outer, outer, -body}), MapLayer::Paving);
    map(f.world_rect({-outer, -body, -body, outer}), MapLayer::Paving);
    map(f.world_rect({body, -body, outer, outer}), MapLayer::Paving);
    map(f.world_rect({-body, body, body, outer}), MapLayer::Paving);
  }

  // The Central Parking lot: open decks every 4 m with ramps in two side
  // strips, up the west strip northwards and the east strip southwards in turn.
  void parking(CityStructure& s, const Frame& f, int floors) {
    const std::string group = "Structures/" + s.name;
    const float hx = 24, hz = 30, mid = 16, land = 8, storey = 4, t = 0.4f;
    const Color deck = kConcrete, edge = rgb(0.92f, 0.78f, 0.22f), pillar = rgb(0.74f, 0.73f, 0.70f);
    Piece& main = piece(group, s.name);
    main.position = f.world(vec3(0));
    main.rotation = vec3(0, f.yaw, 0);
    main.shapes.push_back({"plane", vec3(0, kYLot, 0), vec3(2 * hx, 1, 2 * hz), {}, shade(deck, 0.9f)});
    const float top = storey * static_cast<float>(floors);
    for (float x : {-mid + 0.3f, mid - 0.3f})
      for (float z : {-hz + 0.3f, -10.0f, 10.0f, hz - 0.3f}) solid(main, vec3(x, top / 2, z), vec3(0.6f, top, 0.6f), pillar);
    for (float x : {-hx + 0.3f, hx - 0.3f})
      for (float z : {-hz + 0.3f, hz - 0.3f}) solid(main, vec3(x, top / 2, z), vec3(0.6f, top, 0.6f), pillar);
    const float wx = -(hx + mid) / 2, ex = (hx + mid) / 2, sw = hx - mid;  // strip centres and width
    auto wall = [&](vec3 c, vec3 size) { solid(main, c, size, shade(deck, 0.9f)); };
    for (int level = 1; level <= floors; ++level) {
      const float y = storey * static_cast<float>(level);
      solid(main, vec3(0, y - t / 2, 0), vec3(2 * mid, t, 2 * hz), deck);
      main.shapes.push_back({"box", vec3(0, y - t - 0.15f, 0), vec3(2 * mid + 0.1f, 0.3f, 2 * hz + 0.1f), {}, edge});
      // Parapets across both ends of the middle deck.
      wall(vec3(0, y + 0.5f, -hz + 0.15f), vec3(2 * mid, 1, 0.3f));
      wall(vec3(0, y + 0.5f, hz - 0.15f), vec3(2 * mid, 1, 0.3f));
      // Landings: the west strip's north end where a ramp from below comes
      // in (odd levels), its south end where one leaves (even); the east strip the other way round.
      const bool west_north = level % 2 == 1;
      const bool west_south = level % 2 == 0 && level < floors;
      const bool east_south = level % 2 == 0;
      const bool east_north = level % 2 == 1 && level < floors;
      auto landing = [&](float x, bool north) {
        const float z = north ? hz - land / 2 : -hz + land / 2;
        solid(main, vec3(x, y - t / 2, z), vec3(sw, t, land), deck);
        const float outer_x = x < 0 ? -hx + 0.15f : hx - 0.15f;
        wall(vec3(outer_x, y + 0.5f, z), vec3(0.3f, 1, land));
        wall(vec3(x, y + 0.5f, north ? hz - 0.15f : -hz + 0.15f), vec3(sw, 1, 0.3f));
      };
      if (west_north) landing(wx, true);
      if (west_south) landing(wx, false);
      if (east_north) landing(ex, true);
      if (east_south) landing(ex, false);
      // The deck's sides toward the open strips, but where a landing joins.
      for (float sx : {-1.0f, 1.0f}) {
        const bool n_open = sx < 0 ? west_north : east_north;
        const bool s_open = sx < 0 ? west_south : east_south;
        const float z0 = s_open ? -hz + land : -hz, z1 = n_open ? hz - land : hz;
        wall(vec3(sx * (mid - 0.15f), y + 0.5f, (z0 + z1) / 2), vec3(0.3f, 1, z1 - z0));
      }
      s.points.push_back({level == floors ? "Roof" : "Floor " + std::to_string(level), f.world(vec3(0, y, 0))});
    }
    s.climb.push_back(f.world(vec3(wx, 0, -hz - 8)));
    s.climb.push_back(f.world(vec3(wx, 0, -hz + land)));
    for (int k = 0; k < floors; ++k) {
      const float y0 = storey * static_cast<float>(k), y1 = y0 + storey;
      const bool west = k % 2 == 0;
      const float x = west ? wx : ex;
      const vec3 a(x, y0, west ? -hz + land : hz - land), b(x, y1, west ? hz - land : -hz + land);
      ramp(f, group, "Ramp " + std::to_string(k + 1), a, b, sw, t, deck, !west, west);
      // Across the deck to where the next ramp leaves.
      s.climb.push_back(f.world(b));
      const float end_z = west ? hz - land / 2 : -hz + land / 2;
      s.climb.push_back(f.world(vec3(x, y1, end_z)));
      if (k + 1 < floors) {
        s.climb.push_back(f.world(vec3(west ? ex : wx, y1, end_z)));
      } else {
        s.climb.push_back(f.world(vec3(0, y1, end_z)));
        s.climb.push_back(f.world(vec3(0, y1, 0)));
      }
    }
    s.footprint = f.world_rect({-hx, -hz, hx, hz});
    s.points.insert(s.points.begin(), {"Ground floor", f.world(vec3(0, 0, 0))});
    s.points.insert(s.points.begin(), {"Entrance", f.world(vec3(wx, 0, -hz - 8))});
    map(s.footprint, MapLayer::Building);
  }

  // The Dubai mall: a long low block with a glass atrium at its front and
  // loading bays with parked lorries behind.
  void mall(CityStructure& s, const Frame& f) {
    const std::string group = "Structures/" + s.name;
    const float hx = 36, hz = 22, h = 16;
    const Color wall = rgb(0.93f, 0.90f, 0.82f), glass = rgb(0.38f, 0.58f, 0.74f), gold = rgb(0.84f, 0.66f, 0.28f);
    Piece& main = piece(group, s.name);
    main.position = f.world(vec3(0));
    main.rotation = vec3(0, f.yaw, 0);
    main.shapes.push_back({"plane", vec3(0, kYLot + 0.01f, -hz - 4), vec3(2 * hx, 1, 8), {}, kPaving});
    main.shapes.push_back({"plane", vec3(0, kYLot + 0.01f, hz + 7), vec3(2 * hx, 1, 14), {}, kYard});
    solid(main, vec3(0, h / 2, 0), vec3(2 * hx, h, 2 * hz), wall);
    main.shapes.push_back({"box", vec3(0, 6, 0), vec3(2 * hx + 0.2f, 2.2f, 2 * hz + 0.2f), {}, glass});
    main.shapes.push_back({"box", vec3(0, 11.5f, 0), vec3(2 * hx + 0.2f, 2.2f, 2 * hz + 0.2f), {}, glass});
    main.shapes.push_back({"box", vec3(0, h + 0.3f, 0), vec3(2 * hx + 0.6f, 0.6f, 2 * hz + 0.6f), {}, shade(wall, 0.85f)});
    main.shapes.push_back({"box", vec3(0, h - 1.2f, -hz - 0.1f), vec3(2 * hx + 0.2f, 1.6f, 0.2f), {}, gold});
    solid(main, vec3(0, 10, -hz - 2.5f), vec3(24, 20, 5), glass);
    main.shapes.push_back({"box", vec3(0, 20.4f, -hz - 2.5f), vec3(24.4f, 0.8f, 5.4f), {}, gold});
    main.shapes.push_back({"sphere", vec3(0, h, 0), vec3(22, 10, 22), {}, glass});
    for (float x : {-hx + 10, hx - 10}) main.shapes.push_back({"box", vec3(x, h + 1.5f, 8), vec3(8, 3, 6), {}, kConcrete});
    // Loading bays on the back wall, and lorries at two of them.
    for (int i = 0; i < 4; ++i) {
      const float x = -24 + 16 * static_cast<float>(i);
      main.shapes.push_back({"box", vec3(x, 2.5f, hz + 0.05f), vec3(6, 5, 0.2f), {}, rgb(0.30f, 0.32f, 0.35f)});
    }
    for (float x : {-24.0f, 24.0f}) {
      solid(main, vec3(x, 2.1f, hz + 7), vec3(3, 3.6f, 10), rgb(0.92f, 0.92f, 0.94f));
      solid(main, vec3(x, 1.6f, hz + 13.5f), vec3(2.8f, 2.8f, 3), rgb(0.75f, 0.18f, 0.14f));
    }
    s.footprint = f.world_rect({-hx, -hz - 5, hx, hz + 15});
    s.points.push_back({"Entrance", f.world(vec3(0, 0, -hz - 8))});
    s.points.push_back({"Back side", f.world(vec3(0, 0, hz + 8))});
    map(f.world_rect({-hx, -hz - 5, hx, hz}), MapLayer::Building);
    map(f.world_rect({-hx, hz, hx, hz + 14}), MapLayer::Paving);
  }

  // The Dubai royal residence: a walled garden with an open gate, a driveway
  // round a fountain, and the palace with its dome and two towers.
  void palace(CityStructure& s, const Frame& f) {
    const std::string group = "Structures/" + s.name;
    const float half = 38, gate = 7, wall_h = 3.5f;
    const Color stone = rgb(0.95f, 0.91f, 0.82f), trim = rgb(0.82f, 0.68f, 0.40f), dome = rgb(0.86f, 0.74f, 0.42f);
    Piece& main = piece(group, s.name);
    main.position = f.world(vec3(0));
    main.rotation = vec3(0, f.yaw, 0);
    main.shapes.push_back({"plane", vec3(-22, kYLot + 0.01f, -17), vec3(28, 1, 38), {}, kGrass});
    main.shapes.push_back({"plane", vec3(22, kYLot + 0.01f, -17), vec3(28, 1, 38), {}, kGrass});
    main.shapes.push_back({"plane", vec3(0, kYLot + 0.01f, -17), vec3(16, 1, 42), {}, kPaving});
    main.shapes.push_back({"plane", vec3(0, kYLot + 0.01f, 26), vec3(72, 1, 20), {}, kGrass});
    // The compound wall, open at the gate.
    solid(main, vec3(0, wall_h / 2, half - 0.4f), vec3(2 * half, wall_h, 0.8f), stone);
    solid(main, vec3(-half + 0.4f, wall_h / 2, 0), vec3(0.8f, wall_h, 2 * half), stone);
    solid(main, vec3(half - 0.4f, wall_h / 2, 0), vec3(0.8f, wall_h, 2 * half), stone);
    const float side = (half - gate) / 2 + gate;
    solid(main, vec3(-side, wall_h / 2, -half + 0.4f), vec3(half - gate, wall_h, 0.8f), stone);
    solid(main, vec3(side, wall_h / 2, -half + 0.4f), vec3(half - gate, wall_h, 0.8f), stone);
    for (float x : {-gate - 0.8f, gate + 0.8f}) {
      solid(main, vec3(x, 3, -half + 0.4f), vec3(1.6f, 6, 1.6f), trim);
      main.shapes.push_back({"sphere", vec3(x, 6.6f, -half + 0.4f), vec3(1.8f), {}, dome});
    }
    // The palace.
    solid(main, vec3(0, 6, 15), vec3(44, 12, 22), stone);
    main.shapes.push_back({"box", vec3(0, 12.3f, 15), vec3(44.6f, 0.6f, 22.6f), {}, trim});
    main.shapes.push_back({"box", vec3(0, 5, 15), vec3(44.2f, 1.2f, 22.2f), {}, rgb(0.55f, 0.45f, 0.32f)});
    main.shapes.push_back({"cylinder", vec3(0, 14.5f, 15), vec3(14, 4, 14), {}, stone});
    main.shapes.push_back({"sphere", vec3(0, 17, 15), vec3(14, 12, 14), {}, dome});
    for (float x : {-25.0f, 25.0f}) {
      main.shapes.push_back({"cylinder", vec3(x, 11, 24), vec3(3.4f, 22, 3.4f), {}, stone});
      main.colliders.push_back({vec3(x, 11, 24), vec3(2.6f, 22, 2.6f)});
      main.shapes.push_back({"sphere", vec3(x, 22.5f, 24), vec3(3.6f, 4, 3.6f), {}, dome});
    }
    // The porch: columns under a roof in front of the door.
    main.shapes.push_back({"box", vec3(0, 9.2f, 2), vec3(20, 0.8f, 4.4f), {}, trim});
    for (int i = 0; i < 6; ++i) {
      const float x = -9 + 3.6f * static_cast<float>(i);
      main.shapes.push_back({"cylinder", vec3(x, 4.5f, 0.6f), vec3(0.9f, 9, 0.9f), {}, stone});
      main.colliders.push_back({vec3(x, 4.5f, 0.6f), vec3(0.9f, 9, 0.9f)});
    }
    // The fountain on the driveway.
    solid(main, vec3(0, 0.4f, -24), vec3(8, 0.8f, 8), stone);
    main.shapes.push_back({"cylinder", vec3(0, 0.85f, -24), vec3(7, 0.1f, 7), {}, kPond});
    main.shapes.push_back({"cylinder", vec3(0, 1.8f, -24), vec3(1, 2, 1), {}, stone});
    main.shapes.push_back({"sphere", vec3(0, 3, -24), vec3(2.2f, 1.2f, 2.2f), {}, rgb(0.70f, 0.85f, 0.95f, 0.8f)});
    for (float z = -34; z <= -2; z += 8) {
      for (float x : {-10.0f, 10.0f}) palm(vec2(f.world(vec3(x, 0, z)).x, f.world(vec3(x, 0, z)).z), 1.0f);
    }
    s.footprint = f.world_rect({-half, -half, half, half});
    s.points.push_back({"Gate", f.world(vec3(0, 0, -half - 4))});
    s.points.push_back({"Forecourt", f.world(vec3(0, 0, -12))});
    map(f.world_rect({-half, -half, half, half}), MapLayer::Park);
    map(f.world_rect({-8, -half, 8, 4}), MapLayer::Paving);
    map(f.world_rect({-22, 4, 22, 26}), MapLayer::Building);
  }

  // The Green hotel: a green glass slab on a podium, a canopy over its drive.
  void hotel(CityStructure& s, const Frame& f) {
    const std::string group = "Structures/" + s.name;
    const Color podium = rgb(0.92f, 0.90f, 0.84f), glass = rgb(0.28f, 0.62f, 0.42f), band = rgb(0.86f, 0.94f, 0.88f);
    Piece& main = piece(group, s.name);
    main.position = f.world(vec3(0));
    main.rotation = vec3(0, f.yaw, 0);
    main.shapes.push_back({"plane", vec3(0, kYLot + 0.01f, -13), vec3(44, 1, 16), {}, kPaving});
    solid(main, vec3(0, 3.5f, 9), vec3(48, 7, 26), podium);
    main.shapes.push_back({"box", vec3(0, 3.2f, 9), vec3(48.2f, 2.4f, 26.2f), {}, rgb(0.30f, 0.40f, 0.38f)});
    solid(main, vec3(0, 19, 10), vec3(36, 38, 16), glass);
    for (float y = 9.5f; y < 37; y += 3.5f)
      main.shapes.push_back({"box", vec3(0, y, 10), vec3(36.2f, 0.5f, 16.2f), {}, band});
    main.shapes.push_back({"box", vec3(0, 39, 10), vec3(20, 2, 1.5f), {}, rgb(0.20f, 0.80f, 0.35f)});
    // The canopy over the drive: columns stop a car, its roof is above reach.
    main.shapes.push_back({"box", vec3(0, 5.2f, -8), vec3(16, 0.5f, 8), {}, band});
    for (float x : {-7.5f, 7.5f}) {
      main.shapes.push_back({"box", vec3(x, 2.5f, -11.5f), vec3(0.5f, 5, 0.5f), {}, podium});
      main.colliders.push_back({vec3(x, 2.5f, -11.5f), vec3(0.5f, 5, 0.5f)});
    }
    for (float x : {-18.0f, 18.0f}) palm(vec2(f.world(vec3(x, 0, -16)).x, f.world(vec3(x, 0, -16)).z), 1.0f);
    s.footprint = f.world_rect({-24, -21, 24, 22});
    s.points.push_back({"Entrance", f.world(vec3(0, 0, -16))});
    map(f.world_rect({-24, -4, 24, 22}), MapLayer::Building);
    map(f.world_rect({-22, -21, 22, -4}), MapLayer::Paving);
  }

  // The Dubai beach airport: a runway along the area's south side, a
  // taxiway, the apron, the terminal, a control tower and a hangar.
  void airport(CityStructure& s, const GroundRect& area) {
    const std::string group = "Structures/" + s.name;
    if (area.width() < 300 || area.depth() < 180) throw_at("/structures", "an airport needs 300 x 180 m at least");
    Piece& flats = piece(group, s.name + " grounds");
    flat(flats, area, kYLand, kDryGrass);
    map(area, MapLayer::Paving);
    const float zr = area.z0 + 40, xc = (area.x0 + area.x1) / 2;
    const GroundRect runway{area.x0 + 20, zr - 22.5f, area.x1 - 20, zr + 22.5f};
    flat(flats, runway, kYStreet, kAsphalt);
    map(runway, MapLayer::Street);
    for (float x = runway.x0 + 60; x + 30 < runway.x1 - 60; x += 50)
      flat(flats, {x, zr - 0.5f, x + 30, zr + 0.5f}, kYMarking, kWhiteLine);
    for (float z : {runway.z0 + 1.0f, runway.z1 - 1.6f})
      flat(flats, {runway.x0 + 2, z, runway.x1 - 2, z + 0.6f}, kYMarking, kWhiteLine);
    for (int end = 0; end < 2; ++end) {
      const float x0 = end == 0 ? runway.x0 + 6 : runway.x1 - 36;
      for (int i = 0; i < 8; ++i) {
        const float z = zr - 18 + 4.6f * static_cast<float>(i) + (i >= 4 ? 4.0f : 0.0f) - 2;
        flat(flats, {x0, z, x0 + 30, z + 1.8f}, kYMarking, kWhiteLine);
      }
    }
    const float zt = zr + 55;
    const GroundRect taxi{area.x0 + 60, zt - 10, area.x1 - 60, zt + 10};
    flat(flats, taxi, kYStreet, kAsphalt);
    flat(flats, {taxi.x0, zt - 0.2f, taxi.x1, zt + 0.2f}, kYMarking, kYellowLine);
    for (float x : {taxi.x0, taxi.x1 - 20}) {
      const GroundRect link{x, runway.z1, x + 20, taxi.z0};
      flat(flats, link, kYStreet, kAsphalt);
      map(link, MapLayer::Street);
    }
    map(taxi, MapLayer::Street);
    const GroundRect apron{xc - 90, taxi.z1, xc + 90, area.z1 - 40};
    flat(flats, apron, kYStreet, rgb(0.55f, 0.55f, 0.56f));
    map(apron, MapLayer::Street);
    for (float x = apron.x0 + 20; x < apron.x1 - 10; x += 40)
      flat(flats, {x - 0.2f, apron.z0 + 6, x + 0.2f, apron.z1 - 6}, kYMarking, kYellowLine);
    Piece& main = piece(group, s.name);
    main.position = vec3(xc, 0, 0);
    const Color glass = rgb(0.40f, 0.58f, 0.72f), white = rgb(0.94f, 0.94f, 0.92f);
    const GroundRect terminal{xc - 85, area.z1 - 40, xc + 45, area.z1 - 15};
    solid(main, vec3(terminal.center().x - xc, 7, terminal.center().y), vec3(terminal.width(), 14, terminal.depth()), white);
    main.shapes.push_back({"box", vec3(terminal.center().x - xc, 7, terminal.center().y - 0.1f),
                           vec3(terminal.width() + 0.2f, 8, terminal.depth()), {}, glass});
    main.shapes.push_back({"box", vec3(terminal.center().x - xc, 14.5f, terminal.center().y),
                           vec3(terminal.width() + 2, 1, terminal.depth() + 4), {}, white});
    map(terminal, MapLayer::Building);
    const vec3 ct(xc + 100, 0, area.z1 - 28);
    main.shapes.push_back({"cylinder", vec3(ct.x - xc, 17, ct.z), vec3(6, 34, 6), {}, white});
    main.colliders.push_back({vec3(ct.x - xc, 17, ct.z), vec3(4.6f, 34, 4.6f)});
    main.shapes.push_back({"box", vec3(ct.x - xc, 36, ct.z), vec3(11, 4, 11), {}, glass});
    main.shapes.push_back({"box", vec3(ct.x - xc, 38.4f, ct.z), vec3(12, 0.8f, 12), {}, white});
    map({ct.x - 3, ct.z - 3, ct.x + 3, ct.z + 3}, MapLayer::Building);
    const GroundRect hangar{area.x0 + 20, taxi.z1 + 8, area.x0 + 70, taxi.z1 + 48};
    solid(main, vec3(hangar.center().x - xc, 8, hangar.center().y), vec3(hangar.width(), 16, hangar.depth()),
          rgb(0.62f, 0.66f, 0.70f));
    // Its arched roof: a cylinder lying along the hangar, half sunk into it.
    main.shapes.push_back({"cylinder", vec3(hangar.center().x - xc, 16, hangar.center().y),
                           vec3(hangar.width(), hangar.depth(), 16), vec3(90, 0, 0), rgb(0.70f, 0.74f, 0.78f)});
    main.shapes.push_back({"box", vec3(hangar.center().x - xc, 6.5f, hangar.z0 - 0.05f), vec3(36, 13, 0.2f), {}, rgb(0.35f, 0.38f, 0.42f)});
    map(hangar, MapLayer::Building);
    s.footprint = area;
    s.points.push_back({"Apron", vec3(xc, 0, apron.center().y)});
    s.points.push_back({"Runway start", vec3(runway.x0 + 40, 0, zr)});
    s.points.push_back({"Runway end", vec3(runway.x1 - 40, 0, zr)});
    s.points.push_back({"Terminal", vec3(terminal.center().x, 0, terminal.z0 - 6)});
  }

  // ---- landmarks ----

  void plan_landmarks() {
    const Node list = root_.at("landmarks");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Node n = list[i];
      n.only({"name", "at"});
      CityLandmark l;
      l.name = n.at("name").name();
      if (plan_.landmark(l.name)) n.at("name").fail("two landmarks are named \"" + l.name + "\"");
      const Node at = n.at("at");
      if (at.is_string()) {
        // "STRUCTURE/POINT": the landmark stands at a structure's point and carries its other points.
        const std::string ref = at.str();
        const auto slash = ref.find('/');
        const CityStructure* s = slash == std::string::npos ? nullptr : plan_.structure(ref.substr(0, slash));
        if (!s) at.fail("no structure named in \"" + ref + "\" (write \"STRUCTURE/POINT\")");
        const std::string point = ref.substr(slash + 1);
        bool found = false;
        for (const CityPoint& p : s->points) {
          if (p.name == point) {
            l.position = p.position;
            found = true;
          } else {
            l.points.push_back(p);
          }
        }
        if (!found) at.fail("structure \"" + s->name + "\" has no point \"" + point + "\"");
      } else {
        const vec2 p = at.xz();
        l.position = vec3(p.x, 0, p.y);
      }
      if (!plan_.land.inset(1).contains({l.position.x, l.position.z})) at.fail("landmark \"" + l.name + "\" is off the land");
      keep_clear_.push_back({l.position.x, l.position.z});
      plan_.landmarks.push_back(std::move(l));
    }
  }

  // ---- blocks ----

  bool free_ground(const GroundRect& r, float clearance) const {
    for (const GroundRect& c : claims_)
      if (c.overlaps(r)) return false;
    for (const vec2& p : keep_clear_)
      if (r.distance(p) < clearance) return false;
    return true;
  }

  void plan_blocks() {
    const Node rows = root_.at("blocks");
    const std::size_t cols = xs_.size() - 1, nrows = zs_.size() - 1;
    if (rows.size() != nrows)
      rows.fail("the grid has " + std::to_string(nrows) + " rows of blocks, the list has " + std::to_string(rows.size()));
    Piece& flats = piece("Blocks", "Sidewalks and lots");
    for (std::size_t r = 0; r < nrows; ++r) {
      const Node row = rows[r];
      const std::string letters = row.str();
      if (letters.size() != cols)
        row.fail("block row " + std::to_string(r + 1) + " has " + std::to_string(letters.size()) + " letters, the grid has " +
                 std::to_string(cols) + " columns");
      for (std::size_t c = 0; c < cols; ++c) {
        const std::size_t zi = nrows - 1 - r;  // rows are written north first
        const GridLine &w = xs_[c], &e = xs_[c + 1], &s = zs_[zi], &n = zs_[zi + 1];
        const GroundRect inside{w.at + w.width / 2, s.at + s.width / 2, e.at - e.width / 2, n.at - n.width / 2};
        const GroundRect lots = inside.inset(kSidewalk);
        const char kind = letters[c];
        if (std::string("DCHIPS.").find(kind) == std::string::npos)
          row.fail(std::string("unknown block letter '") + kind + "' (D downtown, C city, H houses, I industry, P park, S square, . sand)");
        flat(flats, inside, kYSidewalk, kSidewalkGrey);
        map(inside, MapLayer::Block);
        Rng rng(seed_ * 7919u + static_cast<std::uint32_t>(r * 131 + c * 17));
        switch (kind) {
          case 'D': flat(flats, lots, kYLot, kPaving); buildings(rng, lots, 2, 2, 6, 18, 44, kDowntown, true); break;
          case 'C': flat(flats, lots, kYLot, kPaving); buildings(rng, lots, 3, 2, 5, 9, 22, kMidRise, false); break;
          case 'H': flat(flats, lots, kYLot, rgb(0.88f, 0.81f, 0.64f)); houses(rng, lots); break;
          case 'I': flat(flats, lots, kYLot, kYard); industry(rng, lots); map(lots, MapLayer::Paving); break;
          case 'P': park(rng, flats, lots); break;
          case 'S': square(rng, flats, lots); break;
          default: flat(flats, lots, kYLot, kSand); map(lots, MapLayer::Sand); break;
        }
      }
    }
  }

  // A grid of lots, each with a building of the palette: downtown ones are
  // glass towers, some on a podium; the others mid-rise blocks with windows.
  void buildings(Rng& rng, const GroundRect& area, int nx, int nz, float alley, float hmin, float hmax,
                 const std::vector<Color>& palette, bool towers) {
    if (area.width() < area.depth()) std::swap(nx, nz);
    const float lw = (area.width() - alley * static_cast<float>(nx - 1)) / static_cast<float>(nx);
    const float ld = (area.depth() - alley * static_cast<float>(nz - 1)) / static_cast<float>(nz);
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < nz; ++j) {
        const float x0 = area.x0 + static_cast<float>(i) * (lw + alley), z0 = area.z0 + static_cast<float>(j) * (ld + alley);
        GroundRect lot{x0, z0, x0 + lw, z0 + ld};
        if (!free_ground(lot, 8)) continue;
        // Buildings stand back from the sidewalk by a varying amount.
        lot = {lot.x0 + rng.range(1, 4), lot.z0 + rng.range(1, 4), lot.x1 - rng.range(1, 4), lot.z1 - rng.range(1, 4)};
        const float h = std::round(rng.range(hmin, hmax));
        const Color body = rng.pick(palette);
        building(rng, lot, h, body, towers, towers && rng.chance(0.4f));
      }
    }
  }

  void building(Rng& rng, const GroundRect& lot, float h, Color body, bool glassy, bool podium) {
    Piece& p = piece("Buildings", "Building");
    const vec2 c = lot.center();
    p.position = vec3(c.x, 0, c.y);
    const float w = lot.width(), d = lot.depth();
    // Windows: dark glass bands on a light body, or light spandrels on glass.
    const Color bands = glassy ? shade(body, 1.35f) : rgb(0.22f, 0.27f, 0.34f);
    auto block = [&](float bw, float bd, float y0, float y1, Color col) {
      solid(p, vec3(0, (y0 + y1) / 2, 0), vec3(bw, y1 - y0, bd), col);
      const float step = glassy ? 4.0f : 3.4f;
      for (float y = y0 + 2.4f; y + 1.4f < y1 - 0.8f; y += step)
        p.shapes.push_back({"box", vec3(0, y + (glassy ? 0.3f : 0.7f), 0),
                            vec3(bw + 0.12f, glassy ? 0.6f : 1.4f, bd + 0.12f), {}, bands});
      p.shapes.push_back({"box", vec3(0, y1 + 0.3f, 0), vec3(bw + 0.3f, 0.6f, bd + 0.3f), {}, shade(col, 0.8f)});
    };
    if (podium) {
      const float ph = 7;
      block(w, d, 0, ph, shade(rng.pick(kMidRise), 1.0f));
      block(w * 0.62f, d * 0.62f, ph, h, body);
    } else {
      block(w, d, 0, h, body);
    }
    if (rng.chance(0.6f)) {
      const float rw = w * rng.range(0.2f, 0.35f), rd = d * rng.range(0.2f, 0.35f);
      p.shapes.push_back({"box", vec3(rng.range(-w * 0.2f, w * 0.2f), h + 1.4f, rng.range(-d * 0.2f, d * 0.2f)),
                          vec3(rw, 2.2f, rd), {}, kConcrete});
    }
    map(lot, MapLayer::Building);
  }

  // Villas on a 3 by 3 grid of plots, each with a palm in its garden now and then.
  void houses(Rng& rng, const GroundRect& area) {
    const int n = 3;
    const float pw = area.width() / n, pd = area.depth() / n;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const GroundRect plot{area.x0 + static_cast<float>(i) * pw, area.z0 + static_cast<float>(j) * pd,
                              area.x0 + static_cast<float>(i + 1) * pw, area.z0 + static_cast<float>(j + 1) * pd};
        if (!free_ground(plot, 8)) continue;
        const vec2 c = plot.center();
        const float w = pw * rng.range(0.45f, 0.62f), d = pd * rng.range(0.45f, 0.62f);
        villa(rng, {c.x - w / 2, c.y - d / 2, c.x + w / 2, c.y + d / 2}, "House");
        if (rng.chance(0.5f)) palm({plot.x0 + 3, plot.z0 + 3}, rng.range(0.7f, 1.0f));
      }
    }
  }

  void villa(Rng& rng, const GroundRect& foot, const std::string& name) {
    if (!free_ground(foot, 6)) return;
    Piece& p = piece("Buildings", name);
    const vec2 c = foot.center();
    p.position = vec3(c.x, 0, c.y);
    const float w = foot.width(), d = foot.depth(), h = std::round(rng.range(4, 8));
    const Color body = rng.pick(kVilla);
    solid(p, vec3(0, h / 2, 0), vec3(w, h, d), body);
    p.shapes.push_back({"box", vec3(0, h * 0.55f, 0), vec3(w + 0.1f, 1.2f, d + 0.1f), {}, rgb(0.30f, 0.36f, 0.42f)});
    p.shapes.push_back({"box", vec3(0, h + 0.35f, 0), vec3(w + 0.4f, 0.7f, d + 0.4f), {}, shade(body, 0.78f)});
    if (h > 5 && rng.chance(0.5f))
      p.shapes.push_back({"box", vec3(w * 0.2f, h + 1.5f, 0), vec3(w * 0.4f, 3, d * 0.5f), {}, body});
    map(foot, MapLayer::Building);
  }

  // Sheds, stacks of shipping containers and storage tanks round open yards.
  void industry(Rng& rng, const GroundRect& area) {
    const float alley = 8;
    const float lw = (area.width() - alley) / 2, ld = (area.depth() - alley) / 2;
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) {
        const GroundRect lot{area.x0 + static_cast<float>(i) * (lw + alley), area.z0 + static_cast<float>(j) * (ld + alley),
                             area.x0 + static_cast<float>(i) * (lw + alley) + lw, area.z0 + static_cast<float>(j) * (ld + alley) + ld};
        if (!free_ground(lot, 8)) continue;
        const int what = (i + j * 2 + static_cast<int>(rng.next() % 3)) % 3;
        if (what == 0) {
          Piece& p = piece("Buildings", "Shed");
          const vec2 c = lot.center();
          p.position = vec3(c.x, 0, c.y);
          const float w = lot.width() - 4, d = lot.depth() - 4, h = std::round(rng.range(8, 12));
          const Color col = rng.pick(kShed);
          solid(p, vec3(0, h / 2, 0), vec3(w, h, d), col);
          p.shapes.push_back({"box", vec3(0, h + 0.3f, 0), vec3(w + 0.6f, 0.6f, d + 0.6f), {}, shade(col, 1.2f)});
          p.shapes.push_back({"box", vec3(0, 3, -d / 2 - 0.05f), vec3(w * 0.3f, 6, 0.2f), {}, rgb(0.30f, 0.30f, 0.32f)});
          p.shapes.push_back({"box", vec3(0, h - 1.2f, 0), vec3(w + 0.12f, 1.0f, d + 0.12f), {}, rgb(0.70f, 0.78f, 0.82f)});
          map(lot.inset(2), MapLayer::Building);
        } else if (what == 1) {
          // Two rows of containers, some stacked two high.
          for (int row = 0; row < 2; ++row) {
            const float z = lot.z0 + 6 + static_cast<float>(row) * (lot.depth() - 12);
            for (float x = lot.x0 + 4; x + 6.5f < lot.x1 - 2; x += 3.2f) {
              const int stack = rng.chance(0.45f) ? 2 : 1;
              Piece& p = piece("Buildings", "Containers");
              p.position = vec3(x + 1.25f, 0, z);
              for (int k = 0; k < stack; ++k)
                solid(p, vec3(0, 1.3f + 2.6f * static_cast<float>(k), 0), vec3(2.5f, 2.6f, 12), rng.pick(kContainers));
              map({x, z - 6, x + 2.5f, z + 6}, MapLayer::Building);
            }
          }
        } else {
          for (int k = 0; k < 3; ++k) {
            const float x = lot.x0 + 8 + static_cast<float>(k) * ((lot.width() - 16) / 2);
            const vec2 c(x, lot.center().y);
            Piece& p = piece("Buildings", "Tank");
            p.position = vec3(c.x, 0, c.y);
            const float h = std::round(rng.range(7, 11));
            p.shapes.push_back({"cylinder", vec3(0, h / 2, 0), vec3(9, h, 9), {}, rgb(0.88f, 0.88f, 0.86f)});
            p.shapes.push_back({"cylinder", vec3(0, h + 0.3f, 0), vec3(8, 0.6f, 8), {}, rgb(0.70f, 0.70f, 0.70f)});
            p.colliders.push_back({vec3(0, h / 2, 0), vec3(8, h, 8)});
            map({c.x - 4.5f, c.y - 4.5f, c.x + 4.5f, c.y + 4.5f}, MapLayer::Building);
          }
        }
      }
    }
  }

  // Lawns crossed by two paths, sometimes a pond, trees wherever there is room.
  void park(Rng& rng, Piece& flats, const GroundRect& area) {
    flat(flats, area, kYLot, kGrass);
    map(area, MapLayer::Park);
    const vec2 c = area.center();
    flat(flats, {area.x0, c.y - 2.5f, area.x1, c.y + 2.5f}, kYDetail, kPath);
    flat(flats, {c.x - 2.5f, area.z0, c.x + 2.5f, area.z1}, kYDetail, kPath);
    std::vector<GroundRect> open = {{area.x0, c.y - 5, area.x1, c.y + 5}, {c.x - 5, area.z0, c.x + 5, area.z1}};
    if (rng.chance(0.7f)) {
      const float qx = rng.chance(0.5f) ? -1.0f : 1.0f, qz = rng.chance(0.5f) ? -1.0f : 1.0f;
      const vec2 pc(c.x + qx * area.width() / 4, c.y + qz * area.depth() / 4);
      const GroundRect pond{pc.x - 11, pc.y - 8, pc.x + 11, pc.y + 8};
      if (free_ground(pond, 10)) {
        Piece& p = piece("Parks", "Pond");
        p.position = vec3(pc.x, 0, pc.y);
        p.shapes.push_back({"cylinder", vec3(0, kYDetail - 0.005f, 0), vec3(22, 0.01f, 16), {}, kPond});
        open.push_back(pond.inset(-3));
        map(pond.inset(3), MapLayer::Water);
      }
    }
    for (float x = area.x0 + 5; x < area.x1 - 4; x += 10) {
      for (float z = area.z0 + 5; z < area.z1 - 4; z += 10) {
        const vec2 at(x + rng.range(-3, 3), z + rng.range(-3, 3));
        const GroundRect spot{at.x - 1, at.y - 1, at.x + 1, at.y + 1};
        if (std::any_of(open.begin(), open.end(), [&](const GroundRect& o) { return o.overlaps(spot); })) continue;
        if (!free_ground(spot, 7) || rng.chance(0.3f)) continue;
        if (rng.chance(0.25f)) palm(at, rng.range(0.8f, 1.1f));
        else tree(at, rng.range(0.8f, 1.25f), rng);
      }
    }
  }

  // A paved square with a fountain in the middle and palms round it.
  void square(Rng& rng, Piece& flats, const GroundRect& area) {
    flat(flats, area, kYLot, kPaving);
    map(area, MapLayer::Paving);
    const vec2 c = area.center();
    if (free_ground({c.x - 8, c.y - 8, c.x + 8, c.y + 8}, 10)) {
      Piece& p = piece("Parks", "Fountain");
      p.position = vec3(c.x, 0, c.y);
      solid(p, vec3(0, 0.4f, 0), vec3(12, 0.8f, 12), rgb(0.86f, 0.84f, 0.78f));
      p.shapes.push_back({"cylinder", vec3(0, 0.85f, 0), vec3(11, 0.1f, 11), {}, kPond});
      p.shapes.push_back({"cylinder", vec3(0, 2, 0), vec3(1.2f, 2.4f, 1.2f), {}, rgb(0.86f, 0.84f, 0.78f)});
      p.shapes.push_back({"sphere", vec3(0, 3.6f, 0), vec3(3, 1.6f, 3), {}, rgb(0.70f, 0.85f, 0.95f, 0.8f)});
    }
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * kPi / 4;
      const vec2 at = c + vec2(std::cos(a), std::sin(a)) * (std::min(area.width(), area.depth()) * 0.38f);
      if (free_ground({at.x - 1, at.y - 1, at.x + 1, at.y + 1}, 7)) palm(at, rng.range(0.85f, 1.05f));
    }
  }

  void tree(vec2 at, float scale, Rng& rng) {
    Piece& p = piece("Trees", "Tree");
    p.position = vec3(at.x, 0, at.y);
    const float trunk = 3.2f * scale, crown = rng.range(4.5f, 6.5f) * scale;
    p.shapes.push_back({"cylinder", vec3(0, trunk / 2, 0), vec3(0.5f * scale, trunk, 0.5f * scale), {}, kTrunk});
    const Color leaves = shade(kLeaves, rng.range(0.85f, 1.2f));
    p.shapes.push_back({"sphere", vec3(0, trunk + crown * 0.35f, 0), vec3(crown, crown * 0.9f, crown), {}, leaves});
    p.colliders.push_back({vec3(0, trunk / 2, 0), vec3(0.6f * scale, trunk, 0.6f * scale)});
  }

  void palm(vec2 at, float scale) {
    Piece& p = piece("Trees", "Palm");
    p.position = vec3(at.x, 0, at.y);
    const float h = 7.5f * scale;
    p.shapes.push_back({"cylinder", vec3(0, h / 2, 0), vec3(0.45f, h, 0.45f), {}, shade(kTrunk, 1.15f)});
    p.shapes.push_back({"sphere", vec3(0, h, 0), vec3(4.8f * scale, 1.2f, 4.8f * scale), {}, kPalmLeaves});
    p.shapes.push_back({"box", vec3(0, h - 0.3f, 0), vec3(6 * scale, 0.25f, 1.2f), vec3(0, 45, 12), shade(kPalmLeaves, 0.85f)});
    p.shapes.push_back({"box", vec3(0, h - 0.3f, 0), vec3(6 * scale, 0.25f, 1.2f), vec3(0, -45, -12), shade(kPalmLeaves, 0.85f)});
    p.colliders.push_back({vec3(0, h / 2, 0), vec3(0.5f, h, 0.5f)});
  }

  // ---- the ground, the coast and the edges of the world ----

  void plan_edges() {
    const GroundRect& land = plan_.land;
    Piece& ground = piece("Ground", "Ground");
    // One slab under everything; its top is the street level, y = 0.
    const GroundRect under{land.x0 - 40, land.z0 - 40, land.x1 + 1, land.z1 + 40};
    ground.position = vec3(under.center().x, -1, under.center().y);
    // Seen are only its top and, from outside, the rims of its sides over
    // the desert; the sea hides its east side. The top is a flat like the
    // others, cut away later where streets, sidewalks and lots lie over it.
    ground.shapes.push_back({"plane", vec3(0, 1, 0), vec3(under.width(), 1, under.depth()), {}, kSand});
    const float rim = 1 + kYDesert / 2;  // halfway between the desert and the top
    for (float side : {-1.0f, 1.0f})
      ground.shapes.push_back({"plane", vec3(0, rim, side * under.depth() / 2), vec3(under.width(), 1, -kYDesert),
                               vec3(90, 0, 0), kSand});
    ground.shapes.push_back({"plane", vec3(-under.width() / 2, rim, 0), vec3(-kYDesert, 1, under.depth()),
                             vec3(0, 0, 90), kSand});
    ground.colliders.push_back({vec3(0), vec3(under.width(), 2, under.depth())});
    plan_.map.insert(plan_.map.begin(), {land, MapLayer::Sand});
    Piece& far = piece("Ground", "Desert");
    far.shapes.push_back({"plane", vec3(land.center().x - 800, kYDesert, land.center().y), vec3(2400, 1, 3000), {}, kDesert});
    Piece& coast = piece("Ground", "Coast");
    flat(coast, {land.x1 - beach_, land.z0, land.x1, land.z1}, kYLand, kBeach);
    flat(coast, {land.x1, land.z0 - 1200, land.x1 + 1600, land.z1 + 1200}, 0.01f, kSea);
    map({land.x1, land.z0 - 400, land.x1 + 800, land.z1 + 400}, MapLayer::Water);
    // Nobody walks or drives into the sea.
    coast.colliders.push_back({vec3(land.x1 + 1.5f, 3, land.center().y), vec3(2, 6, land.depth() + 80)});
    // Dunes along the three landward edges, uneven so they read as sand hills.
    Rng rng(seed_ + 101);
    auto dunes = [&](vec2 a, vec2 b, float thick, vec2 outward) {
      const vec2 dir = glm::normalize(b - a);
      const float length = glm::distance(a, b);
      for (float u = 0; u < length; u += 40) {
        const float seg = std::min(40.0f, length - u) + 8;
        const float h = rng.range(4, 9);
        const vec2 c = a + dir * (u + seg / 2 - 4) + outward * (thick / 2);
        Piece& p = piece("Edges", "Dune");
        p.position = vec3(c.x, 0, c.y);
        const vec3 size = std::abs(dir.x) > 0.5f ? vec3(seg, h, thick) : vec3(thick, h, seg);
        solid(p, vec3(0, h / 2 - 0.5f, 0), size, shade(kDune, rng.range(0.92f, 1.05f)));
      }
    };
    dunes({land.x0, land.z0}, {land.x0, land.z1}, 14, {-1, 0});
    dunes({land.x0, land.z1}, {land.x1 - beach_, land.z1}, 14, {0, 1});
    dunes({land.x0, land.z0}, {land.x1 - beach_, land.z0}, 14, {0, -1});
    // The beach runs to the sea past the dunes' ends.
    for (float z : {land.z0 - 7, land.z1 + 7}) {
      Piece& p = piece("Edges", "Sea wall");
      p.position = vec3(land.x1 - beach_ / 2, 0, z);
      solid(p, vec3(0, 1.5f, 0), vec3(beach_, 3, 14), shade(kDune, 0.9f));
    }
    map({land.x1 - beach_, land.z0, land.x1, land.z1}, MapLayer::Sand);
  }

  // ---- the ground as seen from above ----

  // Each flat layer is a whole rectangle lying a few centimetres over the
  // one below: the desert under the ground's top, that under the streets,
  // sidewalks and lots. Drawn as they are, most of the ground would be drawn
  // three or four times over. No eye goes below the street level, so a flat
  // is hidden wherever an opaque flat above it covers it: cut away there.
  // Only rectangles of some size cover (a lane marking or a kerb is left out
  // of the far view, so the ground under it stays). An eye low over the
  // ground looks in under a cover's near edge, between it and the flat in
  // front, and sees the flat below it some way in: as far in as the step
  // times the eye's distance over its height. So what is kept reaches under
  // a cover's edge by a multiple of the step between them (some 4 m under a
  // sidewalk for the ground's top), and the pieces of one flat overlap a
  // little, so that no seam can show a crack down to the sky. Only what is
  // drawn changes: colliders and the minimap stay.
  static constexpr float kUnderPerStep = 70.0f;  // metres under a cover per metre of step
  static constexpr float kUnderLeast = 2.0f;     // under a higher cover, at the least
  static constexpr float kUnderLevel = 0.2f;     // under a cover at the same height
  static constexpr float kPieceOverlap = 0.02f;  // how far pieces of one flat overlap
  static constexpr float kCoverSmallest = 1.0f;  // the narrowest rectangle that covers

  struct Flat {
    Piece* piece = nullptr;
    std::size_t shape = 0;
    GroundRect rect;  // in the city's frame
    float y = 0;
    bool cuttable = false;  // in a piece that is not turned, so its pieces can be put back
  };

  // r without c, in up to four pieces: the bands below and above c across
  // the whole of r, then the parts left and right of c between them.
  static void subtract(const GroundRect& r, const GroundRect& c, std::vector<GroundRect>& out) {
    if (!r.overlaps(c)) {
      out.push_back(r);
      return;
    }
    if (r.z0 < c.z0) out.push_back({r.x0, r.z0, r.x1, c.z0});
    if (c.z1 < r.z1) out.push_back({r.x0, c.z1, r.x1, r.z1});
    const float z0 = std::max(r.z0, c.z0), z1 = std::min(r.z1, c.z1);
    if (r.x0 < c.x0) out.push_back({r.x0, z0, c.x0, z1});
    if (c.x1 < r.x1) out.push_back({c.x1, z0, r.x1, z1});
  }

  // Joins rectangles that share a whole side, until none do.
  static void merge(std::vector<GroundRect>& rects) {
    for (bool joined = true; joined;) {
      joined = false;
      for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
        for (std::size_t j = i + 1; j < rects.size() && !joined; ++j) {
          GroundRect& a = rects[i];
          const GroundRect& b = rects[j];
          if (a.x0 == b.x0 && a.x1 == b.x1 && (a.z1 == b.z0 || b.z1 == a.z0)) {
            a = {a.x0, std::min(a.z0, b.z0), a.x1, std::max(a.z1, b.z1)};
            joined = true;
          } else if (a.z0 == b.z0 && a.z1 == b.z1 && (a.x1 == b.x0 || b.x1 == a.x0)) {
            a = {std::min(a.x0, b.x0), a.z0, std::max(a.x1, b.x1), a.z1};
            joined = true;
          }
          if (joined) rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        }
      }
    }
  }

  void cut_hidden_ground() {
    std::vector<Flat> flats;
    for (Piece& p : plan_.pieces) {
      // Flats of pieces turned about y by a quarter turn or none keep their sides along x and z.
      if (p.rotation.x != 0 || p.rotation.z != 0) continue;
      const float quarter = p.rotation.y / 90.0f;
      if (quarter != std::round(quarter)) continue;
      const bool across = static_cast<int>(std::round(quarter)) % 2 != 0;
      const glm::quat turn = engine::quat_from_euler({0, p.rotation.y, 0});
      for (std::size_t i = 0; i < p.shapes.size(); ++i) {
        const PieceShape& s = p.shapes[i];
        if (s.shape != "plane" || s.rotation != vec3(0) || s.color.a < 1.0f) continue;
        const vec3 c = p.position + turn * s.center;
        const vec2 half = across ? vec2(s.size.z, s.size.x) * 0.5f : vec2(s.size.x, s.size.z) * 0.5f;
        flats.push_back({&p, i, {c.x - half.x, c.z - half.y, c.x + half.x, c.z + half.y}, c.y, p.rotation.y == 0});
      }
    }
    // What each flat of an unturned piece becomes, by piece and shape.
    std::map<std::pair<Piece*, std::size_t>, std::vector<GroundRect>> kept;
    for (std::size_t f = 0; f < flats.size(); ++f) {
      const Flat& low = flats[f];
      if (!low.cuttable) continue;
      std::vector<GroundRect> parts = {low.rect}, next;
      bool cut = false;
      for (std::size_t k = 0; k < flats.size() && !parts.empty(); ++k) {
        const Flat& high = flats[k];
        // Above it; at the same height the earlier one lies over the later.
        if (k == f || high.y < low.y - 1e-4f || (std::abs(high.y - low.y) <= 1e-4f && k > f)) continue;
        if (std::min(high.rect.width(), high.rect.depth()) < kCoverSmallest) continue;
        const float step = high.y - low.y;
        const GroundRect cover = high.rect.inset(step > 1e-4f ? std::max(kUnderLeast, kUnderPerStep * step) : kUnderLevel);
        if (!cover.overlaps(low.rect)) continue;
        next.clear();
        for (const GroundRect& r : parts) subtract(r, cover, next);
        parts.swap(next);
        cut = true;
      }
      if (!cut) continue;
      merge(parts);
      for (GroundRect& r : parts)
        r = {std::max(r.x0 - kPieceOverlap, low.rect.x0), std::max(r.z0 - kPieceOverlap, low.rect.z0),
             std::min(r.x1 + kPieceOverlap, low.rect.x1), std::min(r.z1 + kPieceOverlap, low.rect.z1)};
      kept[{low.piece, low.shape}] = std::move(parts);
    }
    // Each cut flat gives way to its pieces, where it stood among the piece's shapes.
    for (Piece& p : plan_.pieces) {
      if (const auto first = kept.lower_bound({&p, 0}); first == kept.end() || first->first.first != &p) continue;
      std::vector<PieceShape> shapes;
      for (std::size_t i = 0; i < p.shapes.size(); ++i) {
        auto it = kept.find({&p, i});
        if (it == kept.end()) {
          shapes.push_back(std::move(p.shapes[i]));
          continue;
        }
        const PieceShape& s = p.shapes[i];
        for (const GroundRect& r : it->second) {
          const vec2 m = r.center();
          shapes.push_back({"plane", vec3(m.x - p.position.x, s.center.y, m.y - p.position.z), vec3(r.width(), 1, r.depth()),
                            {}, s.color});
        }
      }
      p.shapes = std::move(shapes);
    }
  }

  // ---- helpers ----

  Piece& piece(const std::string& group, const std::string& name) {
    plan_.pieces.push_back(Piece{group, name, vec3(0), vec3(0), {}, {}});
    return plan_.pieces.back();
  }
  // A flat ground colour over r at height y, for a piece standing at the origin.
  static void flat(Piece& p, const GroundRect& r, float y, Color c) {
    const vec2 m = r.center();
    p.shapes.push_back({"plane", vec3(m.x - p.position.x, y, m.y - p.position.z), vec3(r.width(), 1, r.depth()), {}, c});
  }
  // A box that is seen and stops what runs into it.
  static void solid(Piece& p, vec3 center, vec3 size, Color c) {
    p.shapes.push_back({"box", center, size, {}, c});
    p.colliders.push_back({center, size});
  }
  void map(const GroundRect& r, MapLayer layer) { plan_.map.push_back({r, layer}); }
  [[noreturn]] void throw_at(const std::string& pointer, const std::string& what) const {
    throw LayoutError(doc_.file + ":" + std::to_string(doc_.line_of(pointer)) + ": " + what);
  }
  static std::string fmt(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  const engine::JsonDoc& doc_;
  Node root_;
  CityPlan plan_;
  std::uint32_t seed_ = 1;
  float beach_ = 40;
  std::vector<GridLine> xs_, zs_;
  std::vector<Road> roads_;
  std::vector<GroundRect> claims_;  // ground the block fillers leave alone
  std::vector<vec2> keep_clear_;    // landmark spots: no building or tree near them
};

}  // namespace

CityPlan plan_city_text(std::string_view text, const std::string& file) {
  engine::JsonDoc doc;
  try {
    doc = engine::parse_json_doc(text, file);
  } catch (const engine::JsonSyntaxError& e) {
    throw LayoutError(e.what());
  }
  if (!doc.root.is_object()) throw LayoutError(file + ":1: a layout is an object with \"format\": 1");
  CityPlan plan = Planner(doc).run();
  return plan;
}

CityPlan plan_city(const std::string& path) {
  engine::JsonDoc doc;
  try {
    doc = engine::load_json_doc(path);
  } catch (const engine::JsonSyntaxError& e) {
    throw LayoutError(e.what());
  } catch (const std::exception& e) {
    throw LayoutError(path + ": cannot be read (" + e.what() + ")");
  }
  if (!doc.root.is_object()) throw LayoutError(path + ":1: a layout is an object with \"format\": 1");
  return Planner(doc).run();
}

std::vector<glm::vec3> loop_lane(const CityPlan& plan, const CityLoop& loop, bool clockwise, int lane) {
  // How far a lane's middle lies from the centre line of the street under that side.
  auto offset = [&](bool ns, float at) {
    float median = 0;
    for (const CityStreet& s : plan.streets) {
      const float c = ns ? s.area.center().x : s.area.center().y;
      if (s.north_south == ns && std::abs(c - at) < 0.01f) {
        median = s.median;
        break;
      }
    }
    return median / 2 + kLane * (static_cast<float>(lane) + 0.5f);
  };
  const GroundRect& r = loop.centre_line;
  const float sign = clockwise ? 1.0f : -1.0f;  // inward or outward
  const float w = r.x0 + sign * offset(true, r.x0), e = r.x1 - sign * offset(true, r.x1);
  const float s = r.z0 + sign * offset(false, r.z0), n = r.z1 - sign * offset(false, r.z1);
  std::vector<glm::vec3> out;
  if (clockwise) out = {{w, 0, n}, {e, 0, n}, {e, 0, s}, {w, 0, s}};
  else out = {{w, 0, n}, {w, 0, s}, {e, 0, s}, {e, 0, n}};
  out.push_back(out.front());
  return out;
}

// ---- building the plan as objects ------------------------------------------

void CityLayout::awake() {
  if (layout.empty() || layout.front() == '/' || layout.find("..") != std::string::npos)
    throw LayoutError("layout \"" + layout + "\" must be a file name under content/city/");
  auto plan = std::make_shared<CityPlan>(plan_city(engine().content_dir() + "/city/" + layout));
  engine::Scene& scene = this->scene();
  engine::Object& root = object();
  // Everything is built under hidden folders and shown at the end, so each
  // collider joins the physics world once, with its final size.
  std::map<std::string, engine::Object*> groups;
  std::vector<engine::Object*> tops;
  auto group = [&](const std::string& path) {
    engine::Object* parent = &root;
    std::string so_far;
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t slash = std::min(path.find('/', start), path.size());
      const std::string part = path.substr(start, slash - start);
      so_far += (so_far.empty() ? "" : "/") + part;
      auto it = groups.find(so_far);
      if (it == groups.end()) {
        engine::Object& g = scene.create_object(part, parent);
        if (parent == &root) {
          g.set_active(false);
          tops.push_back(&g);
        }
        it = groups.emplace(so_far, &g).first;
      }
      parent = it->second;
      start = slash + 1;
    }
    return parent;
  };
  auto add_shape = [](engine::Object& o, const PieceShape& s) {
    auto& shape = o.add<engine::Shape>();
    shape.shape = s.shape;
    shape.center = s.center;
    shape.size = s.size;
    shape.rotation = s.rotation;
    shape.color = s.color;
  };
  for (const Piece& p : plan->pieces) {
    engine::Object& o = scene.create_object(p.name, group(p.group));
    o.set_local_position(p.position);
    if (p.rotation != glm::vec3(0.0f)) o.set_euler_angles(p.rotation);
    for (const PieceShape& s : p.shapes) add_shape(o, s);
    for (const PieceBox& b : p.colliders) {
      auto& box = o.add<engine::BoxCollider>();
      box.center = b.center;
      box.size = b.size;
    }
  }
  // Named points: the structures' own, and the landmarks with theirs.
  for (const CityStructure& s : plan->structures) {
    engine::Object* holder = group("Structures/" + s.name);
    for (const CityPoint& pt : s.points) scene.create_object(pt.name, holder).set_local_position(pt.position);
  }
  engine::Object* marks = group("Landmarks");
  for (const CityLandmark& l : plan->landmarks) {
    engine::Object& o = scene.create_object(l.name, marks);
    o.set_local_position(l.position);
    for (const CityPoint& pt : l.points) scene.create_object(pt.name, &o).set_local_position(pt.position - l.position);
  }
  plan_ = std::move(plan);
  // Nothing of the city moves: the view may merge each folder's shapes
  // into a few large meshes instead of walking them every frame.
  for (engine::Object* g : tops) {
    g->add<engine::StaticGeometry>();
    g->set_active(true);
  }
}

void CityLayout::describe(engine::TypeBuilder<CityLayout>& t) { t.field("layout", &CityLayout::layout); }

CityLayout* find_city(const engine::Scene& scene) {
  CityLayout* found = nullptr;
  scene.for_each([&](engine::Object& o) {
    if (found) return;
    if (auto* c = o.get<CityLayout>(); c && c->plan()) found = c;
  });
  return found;
}

void register_city_types(engine::TypeRegistry& types) { types.add<CityLayout>("CityLayout"); }

}  // namespace platform
