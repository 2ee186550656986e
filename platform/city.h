// The city of the mission scene, generated from a layout file under
// content/city/: ground, streets with lane markings, blocks of buildings,
// parks, the big buildings the missions visit and the named landmarks.
// The layout is read and worked out into a plan (plain geometry) first, and
// only a plan without faults is built, so a bad file builds nothing.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/registry.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A layout file that cannot be built: "FILE:LINE: what is wrong".
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A rectangle on the ground in the city's frame: x west to east, z south to
// north, metres (y is up).
struct GroundRect {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;

  float width() const { return x1 - x0; }
  float depth() const { return z1 - z0; }
  glm::vec2 center() const { return {(x0 + x1) * 0.5f, (z0 + z1) * 0.5f}; }
  bool contains(glm::vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= z0 && p.y <= z1; }
  bool overlaps(const GroundRect& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
  GroundRect inset(float by) const { return {x0 + by, z0 + by, x1 - by, z1 - by}; }
  // The distance from p to the rectangle; 0 inside.
  float distance(glm::vec2 p) const;
};

// One shape of a piece, in the piece's frame (the engine's Shape fields).
struct PieceShape {
  std::string shape = "box";
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  glm::vec3 rotation{0.0f};
  engine::Color color;
};

// A static box collider of a piece, in the piece's frame.
struct PieceBox {
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

// One object of the generated city: where it stands, how it looks, what it stops.
struct Piece {
  std::string group;  // the object under the city that holds it: "Buildings", "Streets", ...
  std::string name;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // degrees, as an object's euler angles
  std::vector<PieceShape> shapes;
  std::vector<PieceBox> colliders;
};

// What the minimap draws, back to front.
enum class MapLayer { Sand, Water, Block, Park, Paving, Street, Building };

struct MapRect {
  GroundRect rect;
  MapLayer layer = MapLayer::Block;
};

struct CityStreet {
  std::string name;      // "" for an unnamed one
  GroundRect area;       // the carriageway, kerb to kerb
  bool north_south = false;
  float width = 14.0f;
  float median = 0.0f;   // a planted median between the two directions, metres across
};

// A closed route for traffic: the rectangle of street centre lines it follows.
struct CityLoop {
  std::string name;
  GroundRect centre_line;
};

struct CityPoint {
  std::string name;
  glm::vec3 position{0.0f};
};

// A big building a mission visits, with its named points (entrance, roof, floors).
struct CityStructure {
  std::string kind;
  std::string name;
  GroundRect footprint;               // what it covers on the ground
  std::vector<CityPoint> points;
  std::vector<glm::vec3> climb;       // a walkable way up, ground to top, where it has one
};

struct CityLandmark {
  std::string name;
  glm::vec3 position{0.0f};
  std::vector<CityPoint> points;  // the points of the structure it stands at, if any
};

struct CityPlan {
  std::string file;
  GroundRect land;
  float street_width = 14.0f;
  std::vector<CityStreet> streets;
  std::vector<CityLoop> loops;
  std::vector<CityStructure> structures;
  std::vector<CityLandmark> landmarks;
  std::deque<Piece> pieces;  // a deque: the planner holds on to pieces while it adds more
  std::vector<MapRect> map;

  const CityLoop* loop(std::string_view name) const;
  const CityLandmark* landmark(std::string_view name) const;
  const CityStructure* structure(std::string_view name) const;
  // The street whose carriageway holds the point, or null.
  const CityStreet* street_at(glm::vec2 xz) const;
};

// Reads a layout and works out its plan; throws LayoutError naming the file
// and the line.
CityPlan plan_city(const std::string& path);
CityPlan plan_city_text(std::string_view text, const std::string& file);

// The corners of one lane around a loop, first corner repeated at the end.
// Traffic keeps right: going clockwise seen from above (north up) its lanes
// lie on the loop's inner side, anticlockwise on the outer side. Lane 0 runs
// next to the centre line, lane 1 by the kerb.
std::vector<glm::vec3> loop_lane(const CityPlan& plan, const CityLoop& loop, bool clockwise, int lane);

// Builds the city under its own object when it first becomes active.
class CityLayout : public engine::Component {
 public:
  std::string layout = "dubai.json";  // a file name under content/city/

  void awake() override;
  // The plan it was built from; null before it was built or when the layout was bad.
  const CityPlan* plan() const { return plan_.get(); }

  static void describe(engine::TypeBuilder<CityLayout>& t);

 private:
  std::shared_ptr<const CityPlan> plan_;
};

// The first built city of the scene, or null.
CityLayout* find_city(const engine::Scene& scene);

void register_city_types(engine::TypeRegistry& types);

}  // namespace platform
