// What the autoplayer sees of the game, as a player at the screen does: the
// scene that shows, the buttons that can be pressed and what they say, the
// hero and the car he drives, the camera's view, the goal the map points to,
// and what stands in the way (a glance along a line, as eyes would).
#pragma once

#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/street_graph.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class HelicopterFlight;

namespace platform {
class AimingRig;
class CarController;
class FollowCamera;
class HeroController;
class VehicleCanvas;
}  // namespace platform

namespace autoplay {

inline glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

// How the player is in the game at the moment.
enum class Control {
  None,     // a cut-scene, a briefing, a fade: nothing to steer
  OnFoot,   // the joystick walks the hero
  Driving,  // the driving controls steer the car he sits in
  Flying,   // the helicopter's controls are up
  Aiming,   // a gun's sight is up
};

class Eyes {
 public:
  explicit Eyes(engine::Engine& engine) : engine_(engine) {}

  // What the hands have given so far: a press may change the scene at once,
  // and what was seen this frame is looked at again after it.
  void watch_hands(const long long* given) { hands_given_ = given; }

  engine::Scene* scene() const { return engine_.scene(); }
  std::string scene_name() const;
  double now() const { return engine_.clock().now(); }
  float screen_width() const { return engine_.screen_width(); }
  float screen_height() const { return engine_.screen_height(); }

  // The first usable button on screen whose words read `label` (or whose
  // object has that name, for buttons that show a picture); null if none.
  engine::Button* button(const std::string& label) const;
  // Whether the object at `path` is a usable button now.
  bool usable(const std::string& path) const;
  bool active(const std::string& path) const;

  // The hero, whether shown or riding hidden in a car; null outside a mission scene.
  engine::Object* hero() const;
  platform::HeroController* walker() const;
  platform::FollowCamera* hero_camera() const;
  // The car he sits in and drives, or null.
  engine::Object* car() const;
  platform::CarController* car_controller() const;
  // The helicopter the player flies now (its controls are up), or null.
  HelicopterFlight* helicopter() const;
  Control control() const;

  // Where the player is: the hero on foot, the car he drives.
  glm::vec3 position() const;
  // The way he (or his car) faces, flat.
  glm::vec2 facing() const;

  // How dark the screen's faders make it: 0 clear, 1 black.
  float darkness() const;

  // The first shown object that carries a component of that type, or null.
  engine::Object* marked(const std::string& type) const;
  // The scene's driving controls (platform::find_vehicle_canvas), or null.
  platform::VehicleCanvas* vehicle_canvas() const;
  // The gun's sight that is up, or null.
  platform::AimingRig* sight() const;
  // Where to aim at an object: the middle of its box, or a metre over its feet.
  glm::vec3 middle_of(const engine::Object& o) const;

  // The goal the map leads to now (its blip), or none.
  engine::Object* goal() const;

  // The city's streets, for finding the way (null without a city).
  const platform::StreetGraph* streets();
  const platform::CityPlan* city() const;

  // How far along a line from `from` the first solid thing is, at most
  // `reach`; the player's own car (or helicopter) and hero are looked through, and so is
  // whatever stands within `goal_room` metres of `goal` (the goal itself).
  float clear_ahead(const glm::vec3& from, const glm::vec3& direction, float reach,
                    const glm::vec3* goal = nullptr, float goal_room = 3.0f) const;

 private:
  // What the brain asks of the scene is seen once a frame: it asks the same
  // things many times between two frames. Where the things that matter
  // stand (buttons, car cameras, helicopters, faders, sights) is found by a
  // walk over the whole scene, which is large, only now and then; a frame
  // looks at those alone.
  struct Catalogue {
    const engine::Scene* scene = nullptr;
    std::uint64_t serial = 0, changes = 0;  // the scene as walked
    double made = -1e9;
    engine::Handle hero;
    std::vector<engine::Handle> buttons, car_cameras, helicopters, faders, rigs;
    std::vector<std::pair<std::string, std::vector<engine::Handle>>> by_type;  // asked for by name
  };
  struct Sight {
    const engine::Scene* scene = nullptr;
    long long frame = -1, given = -1;
    engine::Object* hero = nullptr;
    engine::Object* car = nullptr;  // the one a car camera follows, whether drivable or not
    HelicopterFlight* helicopter = nullptr;
    platform::AimingRig* rig = nullptr;
    float darkness = 0.0f;
    std::vector<std::pair<engine::Button*, std::string>> buttons;  // usable, with their words
  };
  // A walk's answer, kept while the scene it walked has not changed.
  struct Walked {
    std::uint64_t scene = 0, changes = 0;
    platform::VehicleCanvas* canvas = nullptr;
  };
  const Catalogue& catalogue() const;
  const Sight& look() const;

  engine::Engine& engine_;
  const long long* hands_given_ = nullptr;
  mutable Catalogue catalogue_;
  mutable Sight sight_;
  mutable Walked canvas_;
  // Which of the catalogue's lists a component type's things go to (0 for
  // none): a type's class never changes, so it is worked out once a type.
  mutable std::unordered_map<const engine::TypeInfo*, unsigned char> kinds_;
  std::shared_ptr<platform::StreetGraph> graph_;
  const platform::CityPlan* graph_plan_ = nullptr;
};

}  // namespace autoplay
