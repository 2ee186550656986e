// The progress store's two backends: a map for tests and an SQLite file in WAL
// mode whose every write is committed (and synced) before write_int returns.
#include "engine/store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <vector>

namespace engine {
namespace {

class MemoryStore : public ProgressStore {
 public:
  int read_int(std::string_view key) override {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  void write_int(std::string_view key, int value) override { values_[std::string(key)] = value; }
  std::string location() const override { return ":memory:"; }

 private:
  std::map<std::string, int, std::less<>> values_;
};

// One statement, reset after each use so the next call starts clean and no
// read transaction is left open.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt** out() { return &stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

struct ResetGuard {
  sqlite3_stmt* stmt;
  ~ResetGuard() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

class FileStore : public ProgressStore {
 public:
  explicit FileStore(std::string path) : path_(std::move(path)) {}
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;
  // close_v2 lets the statements below be finalized after the connection.
  ~FileStore() override { sqlite3_close_v2(db_); }

  void open();

  int read_int(std::string_view key) override {
    sqlite3_stmt* stmt = read_.get();
    ResetGuard guard{stmt};
    check(sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC), "cannot read");
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return sqlite3_column_int(stmt, 0);
    if (rc != SQLITE_DONE) fail("cannot read \"" + std::string(key) + "\"");
    return 0;
  }

  void write_int(std::string_view key, int value) override {
    sqlite3_stmt* stmt = write_.get();
    ResetGuard guard{stmt};
    check(sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC), "cannot write");
    check(sqlite3_bind_int(stmt, 2, value), "cannot write");
    // Autocommit: the upsert is its own transaction, synced to the WAL here.
    if (sqlite3_step(stmt) != SQLITE_DONE) fail("cannot write \"" + std::string(key) + "\"");
  }

  std::string location() const override { return path_; }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    std::string cause = db_ ? sqlite3_errmsg(db_) : "out of memory";
    throw StoreError("progress store " + path_ + ": " + what + ": " + cause);
  }
  void check(int rc, const std::string& what) const {
    if (rc != SQLITE_OK) fail(what);
  }

  // Runs `sql` and returns the first column of every row as text.
  std::vector<std::string> query(const char* sql, const std::string& what) {
    Statement stmt;
    check(sqlite3_prepare_v2(db_, sql, -1, stmt.out(), nullptr), what);
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
      rows.emplace_back(text ? text : "");
    }
    if (rc != SQLITE_DONE) fail(what);
    return rows;
  }

  void check_shape();

  std::string path_;
  sqlite3* db_ = nullptr;
  Statement read_;
  Statement write_;
};

// Everything that only reads comes first: a file that turns out not to be a
// progress store is left exactly as it was found.
void FileStore::open() {
  if (path_.empty()) throw StoreError("progress store: empty file name");
  std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) throw StoreError("progress store " + path_ + ": cannot create folder " + parent.string() + ": " + ec.message());
  if (std::filesystem::is_directory(path_, ec)) throw StoreError("progress store " + path_ + ": is a folder, not a file");

  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("cannot open");
  if (sqlite3_db_readonly(db_, "main") == 1) throw StoreError("progress store " + path_ + ": file is read-only");
  sqlite3_busy_timeout(db_, 2000);

  std::vector<std::string> damage = query("PRAGMA quick_check", "not a usable SQLite database");
  if (damage.size() != 1 || damage[0] != "ok") {
    throw StoreError("progress store " + path_ + ": damaged: " + (damage.empty() ? "no check result" : damage[0]));
  }
  check_shape();

  std::vector<std::string> mode = query("PRAGMA journal_mode=WAL", "cannot switch to WAL");
  if (mode.size() != 1 || mode[0] != "wal") {
    throw StoreError("progress store " + path_ + ": cannot switch to WAL, journal mode stays " +
                     (mode.empty() ? "unknown" : mode[0]));
  }
  query("PRAGMA synchronous=FULL", "cannot set synchronous");
  query("CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", "cannot create table");
  check(sqlite3_prepare_v2(db_, "SELECT value FROM progress WHERE key = ?1", -1, read_.out(), nullptr),
        "cannot prepare read");
  check(sqlite3_prepare_v2(db_,
                           "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, write_.out(), nullptr),
        "cannot prepare write");
}

// An existing progress table must be ours: (key TEXT primary key, value INTEGER NOT NULL).
void FileStore::check_shape() {
  Statement stmt;
  check(sqlite3_prepare_v2(db_, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('progress')", -1,
                           stmt.out(), nullptr),
        "cannot read the table layout");
  std::vector<std::string> columns;
  bool ok = true;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    auto text = [&](int i) {
      auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i));
      return std::string(p ? p : "");
    };
    std::string name = text(0), type = text(1);
    int not_null = sqlite3_column_int(stmt.get(), 2), pk = sqlite3_column_int(stmt.get(), 3);
    if (columns.size() == 0) ok = ok && name == "key" && sqlite3_stricmp(type.c_str(), "TEXT") == 0 && pk == 1;
    if (columns.size() == 1) ok = ok && name == "value" && sqlite3_stricmp(type.c_str(), "INTEGER") == 0 && not_null;
    columns.push_back(name + " " + type);
  }
  if (rc != SQLITE_DONE) fail("cannot read the table layout");
  if (columns.empty()) return;  // a new store: the table is created after WAL is on
  if (!ok || columns.size() != 2) {
    std::string found;
    for (const std::string& c : columns) found += (found.empty() ? "" : ", ") + c;
    throw StoreError("progress store " + path_ + ": table progress has the wrong layout (" + found +
                     "), expected (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  }
}

}  // namespace

std::unique_ptr<ProgressStore> make_memory_store() { return std::make_unique<MemoryStore>(); }

std::unique_ptr<ProgressStore> open_file_store(const std::string& path) {
  auto store = std::make_unique<FileStore>(path);
  store->open();
  return store;
}

std::string default_store_path() {
  // Relative values of XDG_DATA_HOME are to be ignored, so the store does not
  // move with the working folder.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/sheikh/progress.db";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/sheikh/progress.db";
  throw StoreError("progress store: no data folder, neither XDG_DATA_HOME nor HOME is set");
}

std::unique_ptr<ProgressStore> open_store(const std::string& where) {
  if (where == ":memory:") return make_memory_store();
  return open_file_store(where);
}

}  // namespace engine
