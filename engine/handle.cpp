// The process-wide slot table behind Handle.
#include "engine/handle.h"

namespace engine {

// Made on first use and never destroyed: an engine held in static storage
// (a tool's, a test's) may be built before the table and is then torn down
// after it, and its teardown still removes handles.
std::vector<Slots::Slot>& Slots::slots() {
  static auto* table = new std::vector<Slot>();
  return *table;
}

std::vector<std::uint32_t>& Slots::free_list() {
  static auto* list = new std::vector<std::uint32_t>();
  return *list;
}

Handle Slots::add(void* target) {
  auto& table = slots();
  auto& free = free_list();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(table.size());
    table.push_back({});
  }
  table[index].target = target;
  return {index, table[index].generation};
}

void Slots::remove(Handle handle) {
  auto& table = slots();
  if (handle.index >= table.size() || table[handle.index].generation != handle.generation) return;
  Slot& slot = table[handle.index];
  slot.target = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  free_list().push_back(handle.index);
}

}  // namespace engine
