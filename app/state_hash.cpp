// The state hash over the game time, the scene's objects and the store.
#include "app/state_hash.h"

#include <cstdio>

// Folds the game time, the scene's objects and the store into one number, byte by byte, so the
// order of the steps is part of the result.
std::vector<std::pair<std::string, int>> store_contents(engine::ProgressStore& store) {
  std::vector<std::pair<std::string, int>> contents;
  for (const auto& [key, value] : store.entries()) contents.emplace_back(key, value);
  return contents;
}

std::uint64_t state_hash(engine::Engine& engine) {
  StateHash hash;
  hash.add_value(engine.clock().now());
  if (engine::Scene* scene = engine.scene()) {
    hash.add(scene->name());
    scene->for_each([&](engine::Object& o) {
      hash.add(o.name());
      hash.add_value(o.active());
      const glm::vec3 p = o.position();
      const glm::quat q = o.rotation();
      hash.add_value(p);
      hash.add_value(q);
    });
  }
  for (const auto& [key, value] : store_contents(engine.store())) {
    hash.add(key);
    hash.add_value(value);
  }
  return hash.value();
}

std::string hash_text(std::uint64_t hash) {
  char text[20];
  // Zeros pad the front, so 255 becomes 00000000000000ff: playback accepts a hash of exactly
  // sixteen digits.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}
