// Playing a recorded motion, and reading its key frames from scene files.
#include "platform/camera_rig.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace platform {

namespace {

// A uniform Catmull-Rom curve: through b and c, shaped by their neighbours.
glm::vec3 curve(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float u) {
  // At u = 0 every term but 2b drops out, giving b; at u = 1 the a, b and d terms cancel, leaving
  // c. Neighbouring segments therefore meet exactly at their shared key.
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * b) + (-a + c) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 +
                 (-a + 3.0f * b - 3.0f * c + d) * u3);
}

}  // namespace

MotionPose sample_motion(const MotionKeys& keys, double t, bool loop, bool smooth) {
  MotionPose pose;
  // With no keys, front() and back() below would be undefined, so the default pose goes back.
  if (keys.empty()) return pose;
  const double first = keys.front().time, last = keys.back().time;
  // Keys from 1 s to 5 s asked at t = 12 give 1 + fmod(11, 4) = 4. Times before the first key stay
  // on it, and last > first keeps fmod from dividing by zero.
  if (loop && last > first) t = first + std::fmod(std::max(t - first, 0.0), last - first);
  if (keys.size() == 1 || t <= first) {
    pose.position = keys.front().position;
    pose.rotation = engine::quat_from_euler(keys.front().euler);
    return pose;
  }
  if (t >= last) {
    pose.position = keys.back().position;
    pose.rotation = engine::quat_from_euler(keys.back().euler);
    return pose;
  }
  // The segment [i, i + 1] that holds t; keys of equal times are a cut.
  std::size_t i = 0;
  while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
  const KeyFrame& from = keys[i];
  const KeyFrame& to = keys[i + 1];
  const double span = to.time - from.time;
  // With keys at 0, 2, 2 and 5, t = 2 skips the empty segment and starts the one from 2 to 5 at u
  // = 0, so the pose jumps there.
  const float u = span > 0.0 ? static_cast<float>((t - from.time) / span) : 1.0f;
  if (smooth) {
    // An end segment has no outer neighbour, so its own end key stands in. A looping motion does
    // not borrow keys from its other end.
    const glm::vec3& before = i > 0 ? keys[i - 1].position : from.position;
    const glm::vec3& after = i + 2 < keys.size() ? keys[i + 2].position : to.position;
    pose.position = curve(before, from.position, to.position, after, u);
  } else {
    pose.position = glm::mix(from.position, to.position, u);
  }
  // Rotation ignores smooth, and slerp takes the shorter way: yaw 0 to 270 turns 90 degrees
  // backwards. A longer turn needs keys in between.
  pose.rotation = glm::slerp(engine::quat_from_euler(from.euler), engine::quat_from_euler(to.euler), u);
  return pose;
}

double RecordedMotion::time() const { return engine().clock().now() - started_at_; }

// Applying at once shows the first pose without waiting for the next update.
void RecordedMotion::restart() {
  started_at_ = engine().clock().now();
  apply();
}

void RecordedMotion::on_enable() { restart(); }

void RecordedMotion::update() { apply(); }

void RecordedMotion::apply() {
  // Without this, an object with no keys would be moved to its parent's origin by the default
  // pose.
  if (keys.empty()) return;
  const MotionPose pose = sample_motion(keys, time(), loop, smooth);
  object().set_local_position(pose.position);
  object().set_local_rotation(pose.rotation);
}

void RecordedMotion::describe(engine::TypeBuilder<RecordedMotion>& t) {
  t.field("keys", &RecordedMotion::keys)
      .field("loop", &RecordedMotion::loop)
      .field("smooth", &RecordedMotion::smooth)
      .handler("restart", &RecordedMotion::restart);
}

}  // namespace platform

namespace engine {

namespace {
// Stream output keeps the message short: 1.5 rather than the 1.500000 of std::to_string.
std::string seconds_text(float t) {
  std::ostringstream out;
  out << t;
  return out.str();
}
}  // namespace

nlohmann::json FieldTraits<platform::MotionKeys>::to_json(const platform::MotionKeys& keys) {
  auto out = nlohmann::json::array();
  for (const platform::KeyFrame& k : keys)
    out.push_back({{"time", float_for_json(k.time)},
                   {"position", FieldTraits<glm::vec3>::to_json(k.position)},
                   {"euler", FieldTraits<glm::vec3>::to_json(k.euler)}});
  return out;
}

void FieldTraits<platform::MotionKeys>::from_json(platform::MotionKeys& keys, const nlohmann::json& j,
                                                  const RefResolver& r) {
  if (!j.is_array()) throw_kind("a list of key frames", j);
  // Keys gather in a local list, so a throw halfway leaves the caller's motion as it was.
  platform::MotionKeys out;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string where = "key " + std::to_string(i) + ": ";
    const nlohmann::json& e = j[i];
    if (!e.is_object() || !e.contains("time") || !e.contains("position"))
      throw ValueError(where + "expected { \"time\": SECONDS, \"position\": [x, y, z], \"euler\": [x, y, z] }");
    platform::KeyFrame k;
    // Refusing unknown names catches a misspelt "euler", which would otherwise pass silently as no
    // turn.
    for (const auto& [name, value] : e.items()) {
      if (name != "time" && name != "position" && name != "euler")
        throw ValueError(where + "unknown entry \"" + name + "\" (a key frame has time, position and euler)");
      try {
        if (name == "time") FieldTraits<float>::from_json(k.time, value, r);
        else if (name == "position") FieldTraits<glm::vec3>::from_json(k.position, value, r);
        else FieldTraits<glm::vec3>::from_json(k.euler, value, r);
      } catch (const ValueError& err) {
        // Nested errors gain their place, as in "key 2: position: ...".
        throw ValueError(where + name + ": " + err.what());
      }
    }
    // Equal times pass, since they make a cut; sample_motion's search relies on times never
    // falling.
    if (!out.empty() && k.time < out.back().time)
      throw ValueError(where + "its time " + seconds_text(k.time) + " is before the previous key's");
    out.push_back(k);
  }
  keys = std::move(out);
}

}  // namespace engine
