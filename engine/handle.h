// Checked handles: an index into a table of live objects and components plus
// a generation, so that anything holding a handle (pending steps, references,
// bindings) can tell a destroyed target from a live one without a raw pointer.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live slot

  bool empty() const { return generation == 0; }
  friend bool operator==(Handle, Handle) = default;
};

// One table for the whole process: the engine is single-threaded, and a
// handle stays unambiguous even across several engines in one test binary.
class Slots {
 public:
  static Handle add(void* target);
  static void remove(Handle handle);
  static void* get(Handle handle) {
    auto& table = slots();
    if (handle.generation == 0 || handle.index >= table.size()) return nullptr;
    const Slot& slot = table[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }

 private:
  struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 1;
  };
  // Made on first use and never destroyed: an engine held in static storage
  // (a tool's, a test's) may be built before the table and is then torn down
  // after it, and its teardown still removes handles. Inline: every checked
  // reference reads through it, many times a frame.
  static std::vector<Slot>& slots() {
    static auto* table = new std::vector<Slot>();
    return *table;
  }
  static std::vector<std::uint32_t>& free_list();
};

}  // namespace engine
