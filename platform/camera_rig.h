// The cut-scene camera rig: a recorded motion of key frames written in the
// scene file, played from its start each time its object is shown, looping
// or holding the last frame. It moves any object; cut-scene cameras are the
// usual one.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace platform {

// One pose on the way: seconds from the start, position and euler angles
// (degrees) in the parent's frame.
struct KeyFrame {
  float time = 0.0f;
  glm::vec3 position{0.0f};
  glm::vec3 euler{0.0f};
};

// The keys of a motion, in time order (the scene loader refuses others).
class MotionKeys : public std::vector<KeyFrame> {
 public:
  using std::vector<KeyFrame>::vector;
};

// The pose of a motion `t` seconds after its start.
struct MotionPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
MotionPose sample_motion(const MotionKeys& keys, double t, bool loop, bool smooth);

class RecordedMotion : public engine::Component {
 public:
  MotionKeys keys;
  bool loop = false;    // start over after the last key; else hold it
  bool smooth = true;   // a curve through the positions; straight lines when false

  // Seconds of game time since the object was last shown.
  double time() const;
  // Plays from the first key again.
  void restart();

  void on_enable() override;
  void update() override;
  static void describe(engine::TypeBuilder<RecordedMotion>& t);

 private:
  void apply();
  double started_at_ = 0.0;
};

}  // namespace platform

namespace engine {
// A key frame in a scene file: { "time": 0, "position": [x, y, z], "euler": [x, y, z] }
// ("euler" may be left out: no turn).
template <>
struct FieldTraits<platform::MotionKeys> : PlainCopy<platform::MotionKeys> {
  static const char* kind() { return "list of key frames"; }
  static nlohmann::json to_json(const platform::MotionKeys& keys);
  static void from_json(platform::MotionKeys& keys, const nlohmann::json& j, const RefResolver&);
};
}  // namespace engine
