// The progress store: a handful of integer keys that must survive every run.
// The game reads with a default of 0 and writes whole values; every write is
// durable before write_int returns.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A store that cannot be opened, is not a progress store, or is damaged.
// Carries the file name and the cause; the file is never replaced.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;
  // 0 when the key has never been written.
  virtual int read_int(std::string_view key) = 0;
  // Committed (and, for a file, on disk through the WAL) before it returns.
  virtual void write_int(std::string_view key, int value) = 0;
  // Human-readable location: a file path or ":memory:".
  virtual std::string location() const = 0;
};

std::unique_ptr<ProgressStore> make_memory_store();

// Opens or creates the SQLite file at `path`, creating missing parent folders.
// Throws StoreError (naming the file) when the file cannot be opened, is not
// an SQLite database, or fails its integrity check.
std::unique_ptr<ProgressStore> open_file_store(const std::string& path);

// "$XDG_DATA_HOME/sheikh/progress.db", else "$HOME/.local/share/sheikh/progress.db".
std::string default_store_path();

// ":memory:" gives a memory store, anything else a file store.
std::unique_ptr<ProgressStore> open_store(const std::string& where);

}  // namespace engine
