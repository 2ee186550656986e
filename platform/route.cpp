// Route geometry on the ground plane.
#include "platform/route.h"

#include "platform/city.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {
// Measures a line of way points by ground distance, ignoring height. The constructor fills the
// points, the distance at which each segment starts, and the corners; the queries wrap or clamp a
// distance, find its segment and work within it.
constexpr float kLeastCorner = 10.0f;  // degrees; gentler bends need no slowing

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
}  // namespace

Route::Route(std::vector<glm::vec3> points, bool closed) : closed_(closed) {
  for (const glm::vec3& p : points)
    if (points_.empty() || glm::length(flat(p - points_.back())) > 0.01f) points_.push_back(p);
  if (closed_ && points_.size() > 1 && glm::length(flat(points_.back() - points_.front())) <= 0.01f) points_.pop_back();
  // Fewer than two distinct points make no segment, so the route is left empty with length 0,
  // which the queries test for.
  if (points_.size() < 2) {
    points_.clear();
    return;
  }
  const std::size_t n = points_.size();
  const std::size_t segments = closed_ ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    // A closed square of side 100 gets starts 0, 100, 200, 300 and length 400; left open, it has
    // length 300.
    starts_.push_back(length_);
    length_ += glm::length(flat(points_[(i + 1) % n] - points_[i]));
  }
  if (!closed_) starts_.push_back(length_);
  // The ends of an open route have no bend, so only its inner points are tested; on a loop every
  // point is.
  for (std::size_t i = closed_ ? 0 : 1; i < (closed_ ? n : n - 1); ++i) {
    const glm::vec2 in = flat(points_[i] - points_[(i + n - 1) % n]);
    const glm::vec2 out = flat(points_[(i + 1) % n] - points_[i]);
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp below.
    const float cosine = glm::dot(in, out) / (glm::length(in) * glm::length(out));
    const float angle = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    if (angle >= kLeastCorner) corners_.push_back({i < starts_.size() ? starts_[i] : length_, angle});
  }
}

float Route::wrap(float d) const {
  if (length_ <= 0.0f) return 0.0f;
  if (!closed_) return std::clamp(d, 0.0f, length_);
  // fmod keeps the sign: on a loop of 400, -30 stays -30 and becomes 370 below.
  d = std::fmod(d, length_);
  return d < 0.0f ? d + length_ : d;
}

int Route::segment_at(float d) const {
  // The first start beyond d follows the wanted segment. At the very end of an open route this
  // lands one too far, and the clamp brings it back to the last segment.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), d);
  const int segments = static_cast<int>(closed_ ? points_.size() : points_.size() - 1);
  return std::clamp(static_cast<int>(it - starts_.begin()) - 1, 0, segments - 1);
}

glm::vec3 Route::at(float distance) const {
  if (empty()) return glm::vec3(0.0f);
  const float d = wrap(distance);
  const int i = segment_at(d);
  const glm::vec3& a = points_[i];
  const glm::vec3& b = points_[(i + 1) % points_.size()];
  const float span = glm::length(flat(b - a));
  // The share is taken on the ground, but height is blended by it as well.
  const float t = span > 0.0f ? std::clamp((d - starts_[i]) / span, 0.0f, 1.0f) : 0.0f;
  return a + (b - a) * t;
}

glm::vec3 Route::direction(float distance) const {
  if (empty()) return {0.0f, 0.0f, 1.0f};
  const int i = segment_at(wrap(distance));
  const glm::vec3 d = points_[(i + 1) % points_.size()] - points_[i];
  const glm::vec2 f = glm::normalize(flat(d));
  return {f.x, 0.0f, f.y};
}

float Route::ahead_of(float from, float to) const {
  // Negative when `to` lies behind, which callers use to tell passed corners from coming ones.
  if (!closed_) return to - from;
  return wrap(to - from);
}

float Route::project(const glm::vec3& p, float from, float ahead) const {
  if (empty()) return 0.0f;
  const glm::vec2 q = flat(p);
  const int segments = static_cast<int>(closed_ ? points_.size() : points_.size() - 1);
  const bool whole = ahead < 0.0f || ahead >= length_;
  from = wrap(from);
  float best = from, best_d2 = std::numeric_limits<float>::max();
  const int first = whole ? 0 : segment_at(from);
  for (int k = 0; k < segments; ++k) {
    const int i = (first + k) % segments;
    // Segments are walked forward from the one holding `from`, so the first to start beyond the
    // window ends the search.
    if (!whole && k > 0 && ahead_of(from, starts_[i]) > ahead) break;
    const glm::vec2 a = flat(points_[i]);
    const glm::vec2 ab = flat(points_[(i + 1) % points_.size()]) - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    float d = starts_[i] + t * std::sqrt(len2);
    // A search forwards never goes back behind where it starts.
    if (!whole) {
      // On a loop of 400 with `from` 50 and `ahead` 30, a spot at 45 is 395 ahead, so it falls
      // back to 50; on an open route the same spot gives -5.
      const float off = ahead_of(from, d);
      if (off < 0.0f || off > ahead) d = from;
    }
    const glm::vec2 on = flat(at(d));
    const float d2 = glm::dot(q - on, q - on);
    if (d2 < best_d2) best_d2 = d2, best = d;
  }
  return wrap(best);
}

Route city_loop_route(const CityPlan& plan, const std::string& loop, bool clockwise, int lane) {
  const CityLoop* l = plan.loop(loop);
  if (!l) return {};
  // RouteDriver treats an empty result as a missing loop and throws.
  return Route(loop_lane(plan, *l, clockwise, lane), true);
}

}  // namespace platform
