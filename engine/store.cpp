// The progress store's groups and its two backends: a map for tests and an
// SQLite file in WAL mode whose every commit is synced before it returns.
#include "engine/store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

namespace engine {

// ---- groups ---------------------------------------------------------------

int ProgressStore::read_int(std::string_view key) {
  if (auto it = held_.find(key); it != held_.end()) return it->second;
  return load(key).value_or(0);
}

void ProgressStore::write_int(std::string_view key, int value) {
  if (depth_ > 0) {
    held_.insert_or_assign(std::string(key), value);
    return;
  }
  save(StoreEntries{{std::string(key), value}});
}

StoreEntries ProgressStore::entries() {
  StoreEntries all = load_all();
  for (const auto& [key, value] : held_) all.insert_or_assign(key, value);
  return all;
}

void ProgressStore::finish_group() {
  if (depth_ == 0) return;
  if (--depth_ > 0 || held_.empty()) return;
  StoreEntries writes = std::move(held_);
  held_.clear();
  save(writes);
}

void WriteGroup::end_unwinding() {
  open_ = false;
  try {
    store_.end_group();
  } catch (const std::exception&) {
    // Unwinding already: the writes are dropped together, as a failed commit drops them.
  }
}

int saturating_add(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

namespace {

class MemoryStore : public ProgressStore {
 public:
  std::string location() const override { return ":memory:"; }

 protected:
  std::optional<int> load(std::string_view key) override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  StoreEntries load_all() override { return values_; }
  void save(const StoreEntries& writes) override {
    for (const auto& [key, value] : writes) values_.insert_or_assign(key, value);
  }

 private:
  StoreEntries values_;
};

// ---- the file -------------------------------------------------------------

// One statement, finalized with its owner.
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

// Resets a statement after each use so the next call starts clean and no
// read transaction is left open.
struct ResetGuard {
  sqlite3_stmt* stmt;
  ~ResetGuard() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// A connection that closes itself.
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // close_v2 lets statements be finalized after the connection.
  ~Connection() { sqlite3_close_v2(db); }
};

std::uint32_t big_endian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// What the first 100 bytes of an SQLite file say about it.
struct Header {
  std::uint32_t page_size = 0;
  std::uint32_t page_count = 0;  // 0 when the header's count is stale
  bool wal = false;
};

class FileStore : public ProgressStore {
 public:
  explicit FileStore(std::string path) : path_(std::move(path)) {}
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  void open();
  std::string location() const override { return path_; }

 protected:
  std::optional<int> load(std::string_view key) override {
    sqlite3_stmt* stmt = read_stmt_->get();
    ResetGuard guard{stmt};
    check(sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC), "cannot read");
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("cannot read \"" + std::string(key) + "\"");
    return checked_value(stmt, 0, key);
  }

  StoreEntries load_all() override {
    Statement stmt;
    check(sqlite3_prepare_v2(conn_.db, "SELECT key, value FROM progress", -1, stmt.out(), nullptr), "cannot read");
    StoreEntries all;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      auto key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
      std::string k(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
      all[k] = checked_value(stmt.get(), 1, k);
    }
    if (rc != SQLITE_DONE) fail("cannot read");
    return all;
  }

  void save(const StoreEntries& writes) override {
    exec("BEGIN IMMEDIATE", "cannot write");
    try {
      sqlite3_stmt* stmt = write_stmt_->get();
      for (const auto& [key, value] : writes) {
        ResetGuard guard{stmt};
        check(sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC), "cannot write");
        check(sqlite3_bind_int(stmt, 2, value), "cannot write");
        if (sqlite3_step(stmt) != SQLITE_DONE) fail("cannot write \"" + key + "\"");
      }
      // With synchronous=FULL the commit is synced to the WAL here.
      exec("COMMIT", "cannot commit");
    } catch (...) {
      sqlite3_exec(conn_.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

 private:
  [[noreturn]] void refuse(const std::string& why) const { throw StoreError("progress store " + path_ + ": " + why); }
  [[noreturn]] void fail(const std::string& what) const {
    std::string cause = conn_.db ? sqlite3_errmsg(conn_.db) : "out of memory";
    refuse(what + ": " + cause);
  }
  void check(int rc, const std::string& what) const {
    if (rc != SQLITE_OK) fail(what);
  }
  void exec(const char* sql, const std::string& what) {
    if (sqlite3_exec(conn_.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(what);
  }
  // A value that is not a 32-bit integer is damage, never a silent 0.
  int checked_value(sqlite3_stmt* stmt, int column, std::string_view key) const {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER)
      refuse("damaged: the value of \"" + std::string(key) + "\" is not an integer");
    const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
    if (v < INT_MIN || v > INT_MAX) refuse("damaged: the value of \"" + std::string(key) + "\" is not a 32-bit integer");
    return static_cast<int>(v);
  }

  // Runs `sql` and returns the first column of every row as text.
  std::vector<std::string> query(const char* sql, const std::string& what) {
    Statement stmt;
    check(sqlite3_prepare_v2(conn_.db, sql, -1, stmt.out(), nullptr), what);
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
      rows.emplace_back(text ? text : "");
    }
    if (rc != SQLITE_DONE) fail(what);
    return rows;
  }

  Header read_header(std::uintmax_t size, bool wal_has_frames) const;
  void validate();
  void check_schema();
  void check_shape();
  void check_values();
  void open_connection(int flags);

  std::string path_;
  Connection conn_;  // closed after the statements below are finalized
  std::unique_ptr<Statement> read_stmt_;
  std::unique_ptr<Statement> write_stmt_;
};

// The header is read with plain file reads, before SQLite sees the file: a
// file cut short, or one that is no SQLite database at all, is refused with
// nothing opened, created or rolled back.
Header FileStore::read_header(std::uintmax_t size, bool wal_has_frames) const {
  unsigned char bytes[100] = {};
  std::ifstream in(path_, std::ios::binary);
  if (!in) refuse(std::string("cannot read the file: ") + std::strerror(errno));
  in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  static const char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  if (in.gcount() < 100 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
    refuse("not a progress store: the file is not an SQLite database");

  Header h;
  h.page_size = big_endian(bytes + 16, 2);
  if (h.page_size == 1) h.page_size = 65536;
  if (h.page_size < 512 || h.page_size > 65536 || (h.page_size & (h.page_size - 1)) != 0)
    refuse("damaged: the header gives an impossible page size of " + std::to_string(h.page_size));
  h.wal = bytes[18] == 2 && bytes[19] == 2;
  // The page count is current only while the version number matches the change counter.
  if (big_endian(bytes + 92, 4) == big_endian(bytes + 24, 4)) h.page_count = big_endian(bytes + 28, 4);

  if (size % h.page_size != 0)
    refuse("damaged: its " + std::to_string(size) + " bytes are not a whole number of " + std::to_string(h.page_size) +
           "-byte pages (cut short?)");
  // With unsaved frames in the WAL the file may still lack its newest pages.
  if (!wal_has_frames && h.page_count != 0 && size != std::uintmax_t{h.page_count} * h.page_size)
    refuse("damaged: it holds " + std::to_string(size) + " bytes where its header counts " +
           std::to_string(h.page_count) + " pages of " + std::to_string(h.page_size) + " bytes");
  return h;
}

void FileStore::open_connection(int flags) {
  sqlite3_close_v2(conn_.db);
  conn_.db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &conn_.db, flags, nullptr) != SQLITE_OK) fail("cannot open");
  sqlite3_busy_timeout(conn_.db, 2000);
  sqlite3_extended_result_codes(conn_.db, 1);
}

// Only reads. The connection leaves the file exactly as it was: no
// checkpoint on close, and read-only so that no journal is rolled back.
void FileStore::validate() {
  open_connection(SQLITE_OPEN_READONLY);
  sqlite3_db_config(conn_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The store is tiny: the full check, which also reads every record.
  std::vector<std::string> damage = query("PRAGMA integrity_check", "damaged: its integrity check fails");
  if (damage.size() != 1 || damage[0] != "ok")
    refuse("damaged: " + (damage.empty() ? std::string("no check result") : damage[0]));
  check_schema();
  check_shape();
  check_values();
}

// The progress table and nothing else: a database of another program is refused.
void FileStore::check_schema() {
  Statement stmt;
  check(sqlite3_prepare_v2(conn_.db, "SELECT type, name FROM sqlite_schema ORDER BY name", -1, stmt.out(), nullptr),
        "cannot read the schema");
  bool has_table = false;
  std::string others;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    auto col = [&](int i) {
      auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i));
      return std::string(p ? p : "");
    };
    const std::string type = col(0), name = col(1);
    if (type == "table" && name == "progress") has_table = true;
    else if (!(type == "index" && name == "sqlite_autoindex_progress_1"))
      others += (others.empty() ? "" : ", ") + type + " " + name;
  }
  if (rc != SQLITE_DONE) fail("cannot read the schema");
  if (!has_table) refuse("not a progress store: it has no table progress" + (others.empty() ? "" : " (it holds " + others + ")"));
  if (!others.empty()) refuse("not a progress store: besides the table progress it holds " + others);
}

// The table must be ours: (key TEXT primary key, value INTEGER NOT NULL).
void FileStore::check_shape() {
  Statement stmt;
  check(sqlite3_prepare_v2(conn_.db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('progress')", -1,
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
  if (!ok || columns.size() != 2) {
    std::string found;
    for (const std::string& c : columns) found += (found.empty() ? "" : ", ") + c;
    refuse("table progress has the wrong layout (" + found + "), expected (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  }
}

// Every key text, every value a 32-bit integer: anything else would read as
// 0, truncated or wrapped.
void FileStore::check_values() {
  Statement stmt;
  check(sqlite3_prepare_v2(conn_.db,
                           "SELECT quote(key), typeof(key), typeof(value), quote(value) FROM progress "
                           "WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer' "
                           "OR value < -2147483648 OR value > 2147483647 LIMIT 1",
                           -1, stmt.out(), nullptr),
        "cannot read the values");
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE) return;
  if (rc != SQLITE_ROW) fail("cannot read the values");
  auto col = [&](int i) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i));
    std::string s(p ? p : "");
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
  };
  const std::string key = col(0), key_type = col(1), value_type = col(2), value = col(3);
  if (key_type != "text") refuse("damaged: the key " + key + " is " + key_type + ", not text");
  if (value_type != "integer")
    refuse("damaged: the value of " + key + " is " + value_type + " (" + value + "), not a 32-bit integer");
  refuse("damaged: the value of " + key + " is " + value + ", outside the 32-bit integers");
}

void FileStore::open() {
  namespace fs = std::filesystem;
  if (path_.empty()) throw StoreError("progress store: empty file name");
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (ec && status.type() != fs::file_type::not_found)
    refuse("cannot look at the file: " + ec.message());
  const bool exists = fs::exists(status);
  if (exists && fs::is_directory(status)) refuse("is a folder, not a file");
  if (exists && !fs::is_regular_file(status)) refuse("is not a regular file");
  std::uintmax_t size = 0;
  if (exists) {
    size = fs::file_size(path_, ec);
    if (ec) refuse("cannot look at the file: " + ec.message());
  }

  if (exists) {
    // Even root honours a file marked read-only: the player meant to keep it as it is.
    const fs::perms p = status.permissions();
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((p & writable) == fs::perms::none || ::access(path_.c_str(), W_OK) != 0) refuse("the file is read-only");
  }

  const bool is_new = size == 0;
  if (is_new) {
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) refuse("cannot create folder " + parent.string() + ": " + ec.message());
  } else {
    std::error_code wal_ec;
    const auto wal_size = fs::file_size(path_ + "-wal", wal_ec);
    const bool wal_has_frames = !wal_ec && wal_size > 0;
    // Companion files that a read-only look may create are removed again
    // when the file is refused, so it is left as it was found.
    const bool had_wal = fs::exists(path_ + "-wal"), had_shm = fs::exists(path_ + "-shm");
    try {
      read_header(size, wal_has_frames);
      validate();
    } catch (...) {
      sqlite3_close_v2(conn_.db);
      conn_.db = nullptr;
      if (!had_wal) fs::remove(path_ + "-wal", ec);
      if (!had_shm) fs::remove(path_ + "-shm", ec);
      throw;
    }
  }

  // The file is a progress store (or is to become one): open it for writing.
  open_connection(SQLITE_OPEN_READWRITE | (is_new ? SQLITE_OPEN_CREATE : 0));
  if (sqlite3_db_readonly(conn_.db, "main") == 1) refuse("the file is read-only");
  std::vector<std::string> mode = query("PRAGMA journal_mode=WAL", "cannot switch to WAL");
  if (mode.size() != 1 || mode[0] != "wal")
    refuse("cannot switch to WAL, journal mode stays " + (mode.empty() ? std::string("unknown") : mode[0]));
  query("PRAGMA synchronous=FULL", "cannot set synchronous");
  if (is_new) query("CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", "cannot create table");

  read_stmt_ = std::make_unique<Statement>();
  write_stmt_ = std::make_unique<Statement>();
  check(sqlite3_prepare_v2(conn_.db, "SELECT value FROM progress WHERE key = ?1", -1, read_stmt_->out(), nullptr),
        "cannot prepare read");
  check(sqlite3_prepare_v2(conn_.db,
                           "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, write_stmt_->out(), nullptr),
        "cannot prepare write");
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
