// The progress store: defaults, round trips, durability across a killed
// process, and damaged or foreign files that must be refused and left intact.
#include "engine/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::StoreError;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sheikh-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name = "progress.db") const { return (dir_ / name).string(); }

  static std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write_bytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Builds a database with plain SQLite, outside the store.
  static void exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  static std::string open_error(const std::string& file) {
    try {
      engine::open_file_store(file);
    } catch (const StoreError& e) {
      return e.what();
    }
    ADD_FAILURE() << "no StoreError for " << file;
    return "";
  }

  fs::path dir_;
};

TEST_F(StoreTest, BothBackendsReadZeroForAbsentKeysAndRoundTripFullInts) {
  std::vector<std::unique_ptr<engine::ProgressStore>> stores;
  stores.push_back(engine::make_memory_store());
  stores.push_back(engine::open_file_store(path()));
  for (auto& store : stores) {
    SCOPED_TRACE(store->location());
    EXPECT_EQ(store->read_int("TotalCash"), 0);
    for (int value : {1, -5000, INT_MAX, INT_MIN, 0}) {
      store->write_int("TotalCash", value);
      EXPECT_EQ(store->read_int("TotalCash"), value);
    }
    store->write_int("lev2", 1);
    EXPECT_EQ(store->read_int("lev2"), 1);
    EXPECT_EQ(store->read_int("lev3"), 0);
  }
}

TEST_F(StoreTest, OpenStoreChoosesTheBackendBySpec) {
  EXPECT_EQ(engine::open_store(":memory:")->location(), ":memory:");
  EXPECT_EQ(engine::open_store(path())->location(), path());
  EXPECT_TRUE(fs::exists(path()));
}

TEST_F(StoreTest, ValuesSurviveReopeningTheFile) {
  {
    auto store = engine::open_file_store(path());
    store->write_int("TotalCash", 1234);
    store->write_int("Car2Bought", 1);
    store->write_int("TotalCash", -77);
  }
  auto again = engine::open_file_store(path());
  EXPECT_EQ(again->read_int("TotalCash"), -77);
  EXPECT_EQ(again->read_int("Car2Bought"), 1);
  EXPECT_EQ(again->read_int("Car1Bought"), 0);
}

TEST_F(StoreTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      auto store = engine::open_file_store(path());
      store->write_int("TotalCash", 500);
    } catch (...) {
      _exit(1);
    }
    kill(getpid(), SIGKILL);  // no destructor, no close, no checkpoint
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  EXPECT_EQ(engine::open_file_store(path())->read_int("TotalCash"), 500);
}

TEST_F(StoreTest, KeysAreBoundNotPastedIntoSql) {
  auto store = engine::open_file_store(path());
  const std::vector<std::string> keys = {"it's", "a\"b", "x'); DROP TABLE progress; --", "semi;colon", "",
                                         std::string("nul\0byte", 8)};
  int value = 1;
  for (const std::string& key : keys) store->write_int(key, value++);
  value = 1;
  for (const std::string& key : keys) EXPECT_EQ(store->read_int(key), value++) << key;
  EXPECT_EQ(store->read_int("nul"), 0);
}

TEST_F(StoreTest, TheFileIsInWalMode) {
  auto store = engine::open_file_store(path());
  store->write_int("ovraAd", 3);
  EXPECT_TRUE(fs::exists(path() + "-wal"));

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(StoreTest, CreatesMissingParentFolders) {
  std::string nested = path("a/b/c/progress.db");
  engine::open_file_store(nested)->write_int("Levelnumber", 7);
  EXPECT_EQ(engine::open_file_store(nested)->read_int("Levelnumber"), 7);
}

TEST_F(StoreTest, FilesThatAreNotProgressStoresAreRefusedAndLeftUntouched) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // written as is
    const char* sql;                   // or built with SQLite
    const char* cause;                 // part of the message
  };
  std::string header_then_junk = std::string("SQLite format 3\0", 16) + std::string(4080, 'x');
  const std::vector<Case> cases = {
      {"short.db", std::string("hello"), nullptr, "not a database"},
      {"text.db", std::string(8192, 'z'), nullptr, "not a database"},
      {"header.db", header_then_junk, nullptr, ""},
      {"text_value.db", std::nullopt, "CREATE TABLE progress(key TEXT PRIMARY KEY, value TEXT)", "wrong layout"},
      {"int_key.db", std::nullopt, "CREATE TABLE progress(key INTEGER PRIMARY KEY, value INTEGER NOT NULL)",
       "wrong layout"},
      {"three.db", std::nullopt, "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL, extra)",
       "wrong layout"},
      {"no_key.db", std::nullopt, "CREATE TABLE progress(key TEXT, value INTEGER NOT NULL)", "wrong layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = path(c.name);
    if (c.bytes) write_bytes(file, *c.bytes);
    if (c.sql) exec(file, c.sql);
    std::string before = bytes_of(file);
    std::string message = open_error(file);
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    EXPECT_EQ(bytes_of(file), before);
    EXPECT_FALSE(fs::exists(file + "-wal"));
  }
}

TEST_F(StoreTest, ADamagedDatabaseFailsItsCheck) {
  std::string file = path();
  engine::open_file_store(file)->write_int("TotalCash", 1);
  exec(file,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
       "INSERT INTO progress SELECT 'key' || i, i FROM n");
  // Overwrite the middle of the file, past the header and the schema page.
  std::string bytes = bytes_of(file);
  ASSERT_GT(bytes.size(), 16384u);
  for (std::size_t i = 8192; i < 12288; ++i) bytes[i] = static_cast<char>(i * 7);
  write_bytes(file, bytes);

  std::string message = open_error(file);
  EXPECT_NE(message.find(file), std::string::npos) << message;
  EXPECT_EQ(bytes_of(file), bytes);
}

TEST_F(StoreTest, UnopenablePathsGiveStoreErrors) {
  write_bytes(path("plain.txt"), "not a folder");
  for (const std::string& bad : {dir_.string(), path("plain.txt/progress.db"), path("plain.txt/x/progress.db")}) {
    std::string message = open_error(bad);
    EXPECT_NE(message.find(bad), std::string::npos) << message;
  }
  EXPECT_EQ(bytes_of(path("plain.txt")), "not a folder");
  EXPECT_THROW(engine::open_file_store(""), StoreError);
}

TEST(DefaultStorePath, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"/data", "/home/p", "/data/sheikh/progress.db"},
      {nullptr, "/home/p", "/home/p/.local/share/sheikh/progress.db"},
      {"", "/home/p", "/home/p/.local/share/sheikh/progress.db"},
      {"relative/dir", "/home/p", "/home/p/.local/share/sheikh/progress.db"},
  };
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto set = [](const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  };
  std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(engine::default_store_path(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  set("XDG_DATA_HOME", nullptr);
  set("HOME", nullptr);
  EXPECT_THROW(engine::default_store_path(), StoreError);
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
