// The state hash of a running game, for replays and determinism checks: the
// game time, the active scene, every object's name, activity, place and
// turn (bodies included, as they move their objects), and the progress
// store. Two runs that hash the same after the same frames played the same.
#pragma once

#include "engine/engine.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// FNV-1a, 64 bits, over the bytes of the state.
class StateHash {
 public:
  void add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  void add(const std::string& s) { add(s.data(), s.size() + 1); }
  template <class T>
  void add_value(const T& v) {
    add(&v, sizeof v);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

std::uint64_t state_hash(engine::Engine& engine);
// Sixteen hex digits, as replays print and record it.
std::string hash_text(std::uint64_t hash);

// Every entry of the progress store, in key order.
std::vector<std::pair<std::string, int>> store_contents(engine::ProgressStore& store);
