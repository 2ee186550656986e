// The progress store: a handful of integer keys that must survive every run.
// The game reads with a default of 0 and writes whole values. A write outside
// a group is durable before write_int returns; the writes of a group (the
// engine opens one around every step, handler and hook) land together when
// the group ends, or none of them does.
#pragma once

#include <map>
#include <memory>
#include <optional>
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

using StoreEntries = std::map<std::string, int, std::less<>>;

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;

  // 0 when the key has never been written. A write held by an open group
  // reads back at once.
  int read_int(std::string_view key);
  // Outside a group: committed (for a file, synced through the WAL) before it
  // returns. Inside one: held until the outermost group ends.
  void write_int(std::string_view key, int value);
  // Every key with its value, held writes included.
  StoreEntries entries();

  // Groups nest. When the outermost ends, its writes land in one transaction;
  // when that commit fails, none of them lands and end_group throws StoreError.
  void begin_group() { ++depth_; }
  void end_group() {
    // Inline for the common end: the engine opens a group round every hook
    // of every component each frame, and almost none of them writes.
    if (depth_ > 1 || (depth_ == 1 && held_.empty())) {
      --depth_;
      return;
    }
    finish_group();
  }
  bool in_group() const { return depth_ > 0; }
  // Whether ending the innermost group now would commit nothing (so cannot fail).
  bool quiet_end() const { return depth_ > 1 || held_.empty(); }

  // Human-readable location: a file path or ":memory:".
  virtual std::string location() const = 0;

 protected:
  virtual std::optional<int> load(std::string_view key) = 0;
  virtual StoreEntries load_all() = 0;
  // Writes every entry in one transaction: all of them land, or none and it
  // throws StoreError.
  virtual void save(const StoreEntries& writes) = 0;

 private:
  void finish_group();
  int depth_ = 0;
  StoreEntries held_;
};

// One group for as long as it lives. commit() ends it and throws when the
// commit fails; a group left by an exception ends in the destructor, which
// cannot report a failed commit.
class WriteGroup {
 public:
  explicit WriteGroup(ProgressStore& store) : store_(store) { store_.begin_group(); }
  ~WriteGroup() {
    if (open_) end_unwinding();
  }
  WriteGroup(const WriteGroup&) = delete;
  WriteGroup& operator=(const WriteGroup&) = delete;
  void commit() {
    if (!open_) return;
    open_ = false;
    store_.end_group();
  }
  // Ending it now would commit nothing, so cannot fail.
  bool quiet() const { return !open_ || store_.quiet_end(); }

 private:
  void end_unwinding();
  ProgressStore& store_;
  bool open_ = true;
};

// a + b held to the 32-bit range, for sums of cash: a purse at the limit
// stays full instead of turning negative.
int saturating_add(int a, int b);

std::unique_ptr<ProgressStore> make_memory_store();

// Opens the progress store at `path`. Only a missing or empty file becomes a
// new store (parent folders are made as needed). Any other file must be a
// whole, well-formed progress store: an SQLite database that passes its full
// integrity check, whose size is its page count times its page size, holding
// the one table progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) with
// text keys and 32-bit integer values. Otherwise it throws StoreError (naming
// the file and the cause) and leaves the file exactly as it was.
std::unique_ptr<ProgressStore> open_file_store(const std::string& path);

// "$XDG_DATA_HOME/sheikh/progress.db", else "$HOME/.local/share/sheikh/progress.db".
std::string default_store_path();

// ":memory:" gives a memory store, anything else a file store.
std::unique_ptr<ProgressStore> open_store(const std::string& where);

}  // namespace engine
