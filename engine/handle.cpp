// The process-wide slot table behind Handle.
#include "engine/handle.h"

namespace engine {

// Never destroyed, like the table (handle.h).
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
  // A stale handle, or a second removal of the same one, fails the generation test and changes
  // nothing, so an index cannot enter the free list twice.
  if (handle.index >= table.size() || table[handle.index].generation != handle.generation) return;
  Slot& slot = table[handle.index];
  slot.target = nullptr;
  // Copies of handle {4, 1} stop matching once slot 4 reaches generation 2. Wrapping skips 0,
  // which marks an empty handle.
  if (++slot.generation == 0) slot.generation = 1;
  free_list().push_back(handle.index);
}

}  // namespace engine
