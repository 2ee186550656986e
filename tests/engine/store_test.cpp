// The progress store: defaults, round trips, durability across a killed
// process, groups of writes, and files that must be refused (the full table
// of damaged files runs through the game in tests/app/damaged_store_test.cpp).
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

// Each test gets a folder of its own, so a database and the -wal file beside it are not shared
// between tests. The static helpers reach the files from outside the store, to damage them or
// check them independently.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sheikh-store-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so it needs a writable buffer, and dir_ takes the
    // name only once the folder exists.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name = "progress.db") const { return (dir_ / name).string(); }

  // Reads the file in binary so that sizes and comparisons are exact to the byte. A file that
  // can't be opened gives an empty string, not an error.
  static std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write_bytes(const std::string& file, const std::string& bytes) {
    // The stream is a temporary: it truncates an existing file and closes at the semicolon, so the
    // bytes are written out before the caller opens the file.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Builds a database with plain SQLite, outside the store.
  static void exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // The ASSERT macros return from this helper only, not from the test that called it, and they
    // need a function returning void.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  static std::string open_error(const std::string& file) {
    try {
      // A store that does open is dropped at once and counted as a failure below. An exception of
      // another type passes through and fails the test too.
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
    // The extremes would show a value narrowed or widened on the way. Zero comes last because it
    // must replace the stored INT_MIN, not pass for an absent key.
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
  // The temporary store is gone at the end of this statement, yet the file it made must remain for
  // the next check.
  EXPECT_EQ(engine::open_store(path())->location(), path());
  EXPECT_TRUE(fs::exists(path()));
}

TEST_F(StoreTest, ValuesSurviveReopeningTheFile) {
  {
    auto store = engine::open_file_store(path());
    store->write_int("TotalCash", 1234);
    store->write_int("Car2Bought", 1);
    // A second write to a key replaces the first: -77 is expected after reopening, neither 1234
    // nor the sum 1157.
    store->write_int("TotalCash", -77);
  }
  // The first store was destroyed with its scope, so these values can come only from the file.
  auto again = engine::open_file_store(path());
  EXPECT_EQ(again->read_int("TotalCash"), -77);
  EXPECT_EQ(again->read_int("Car2Bought"), 1);
  EXPECT_EQ(again->read_int("Car1Bought"), 0);
}

TEST_F(StoreTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
  // The write runs in a child because SIGKILL can't be caught: the test process itself must live
  // on to inspect the file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, or the remaining tests would run twice. It
  // leaves by _exit, with 1 if the store threw and 2 if the kill did not end it.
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
  // Waiting first makes sure the child is dead and its file locks are released before the parent
  // opens the same database.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Death by SIGKILL also proves that write_int returned, since an exception would have ended the
  // child with status 1.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  EXPECT_EQ(engine::open_file_store(path())->read_int("TotalCash"), 500);
}

TEST_F(StoreTest, KeysAreBoundNotPastedIntoSql) {
  auto store = engine::open_file_store(path());
  // The length 8 counts the zero byte (3 + 1 + 4). Without it the string would be built as plain
  // "nul".
  const std::vector<std::string> keys = {"it's", "a\"b", "x'); DROP TABLE progress; --", "semi;colon", "",
                                         std::string("nul\0byte", 8)};
  int value = 1;
  // All keys are written before the first is read, with values 1 to 6, so two keys that ended up
  // in one row would show as a wrong number.
  for (const std::string& key : keys) store->write_int(key, value++);
  value = 1;
  for (const std::string& key : keys) EXPECT_EQ(store->read_int(key), value++) << key;
  // A key cut at its zero byte would have been saved as "nul" and read 6 here.
  EXPECT_EQ(store->read_int("nul"), 0);
}

TEST_F(StoreTest, TheFileIsInWalMode) {
  auto store = engine::open_file_store(path());
  store->write_int("ovraAd", 3);
  // Checked while the store is still open, because SQLite normally removes the -wal file when the
  // last connection closes.
  EXPECT_TRUE(fs::exists(path() + "-wal"));

  sqlite3* db = nullptr;
  // WAL mode is recorded in the database file, so a separate connection can report it.
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The text compared above belongs to the statement, so finalizing has to come after the
  // comparison.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(StoreTest, CreatesMissingParentFolders) {
  std::string nested = path("a/b/c/progress.db");
  engine::open_file_store(nested)->write_int("Levelnumber", 7);
  EXPECT_EQ(engine::open_file_store(nested)->read_int("Levelnumber"), 7);
}

TEST_F(StoreTest, OnlyAMissingOrEmptyFileBecomesANewStore) {
  // Opening for output and closing at once leaves a file of zero bytes.
  std::ofstream(path("empty.db")).close();
  engine::open_file_store(path("empty.db"))->write_int("lev2", 2);
  EXPECT_EQ(engine::open_file_store(path("empty.db"))->read_int("lev2"), 2);

  // Another program's database, even an empty one with nothing but a page of
  // schema, is not taken for a new store.
  exec(path("other.db"), "CREATE TABLE notes(t TEXT)");
  // Taken before the open, so that the comparison below shows the refusal left the other program's
  // file as it was.
  const std::string before = bytes_of(path("other.db"));
  const std::string message = open_error(path("other.db"));
  EXPECT_NE(message.find("no table progress"), std::string::npos) << message;
  EXPECT_EQ(bytes_of(path("other.db")), before);
  EXPECT_FALSE(fs::exists(path("other.db") + "-wal"));
}

TEST_F(StoreTest, AStoreCutShortByAFewBytesIsRefused) {
  {
    auto store = engine::open_file_store(path());
    for (int i = 0; i < 50; ++i) store->write_int("key" + std::to_string(i), 1000 + i);
  }
  // Read after the store's scope has ended, since an open WAL database may keep recent writes
  // outside the main file.
  const std::string whole = bytes_of(path());
  // SQLite pages are at least 512 bytes, so cutting 1 to 40 bytes takes part of the last page only
  // and leaves the header at the front intact.
  for (std::size_t cut = 1; cut <= 40; ++cut) {
    const std::string file = path("cut" + std::to_string(cut) + ".db");
    write_bytes(file, whole.substr(0, whole.size() - cut));
    const std::string message = open_error(file);
    EXPECT_NE(message.find("cut short"), std::string::npos) << cut << ": " << message;
  }
}

TEST_F(StoreTest, ValuesThatAreNotThirtyTwoBitIntegersMakeTheStoreDamagedNamingTheKey) {
  struct Case {
    const char* sql;
    const char* named;
  };
  // The two large numbers lie one past INT_MAX and one below INT_MIN. exec asserts that each
  // insert succeeds, so the table admits these rows and it is opening the store that must find
  // them.
  const std::vector<Case> cases = {
      {"INSERT INTO progress VALUES('TotalCash', 'lots')", "'TotalCash' is text"},
      {"INSERT INTO progress VALUES('TotalCash', 1.5)", "'TotalCash' is real"},
      {"INSERT INTO progress VALUES('Car1Bought', x'01')", "'Car1Bought' is blob"},
      {"INSERT INTO progress VALUES('TotalCash', 2147483648)", "'TotalCash' is 2147483648, outside"},
      {"INSERT INTO progress VALUES('TotalCash', -2147483649)", "'TotalCash' is -2147483649, outside"},
      {"INSERT INTO progress VALUES(x'41', 1)", "X'41' is blob, not text"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].sql);
    // One file per case, so a bad row from an earlier case can't cause the error expected here.
    const std::string file = path("values" + std::to_string(i) + ".db");
    engine::open_file_store(file)->write_int("lev2", 2);
    exec(file, cases[i].sql);
    const std::string message = open_error(file);
    EXPECT_NE(message.find(cases[i].named), std::string::npos) << message;
  }
}

// The writes of a group are held, read back at once, and land in one
// transaction when the outermost group ends.
TEST_F(StoreTest, AGroupsWritesLandTogetherWhenTheOutermostGroupEnds) {
  auto store = engine::open_file_store(path());
  store->write_int("TotalCash", 50000);
  // Looks through a second, read-only connection, which sees committed rows only. It returns -1
  // for a key with no row, where read_int would give 0.
  auto on_disk = [&](const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
    const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
  };
  {
    engine::WriteGroup outer(*store);
    store->write_int("TotalCash", 30000);
    {
      engine::WriteGroup inner(*store);
      store->write_int("Car1Bought", 1);
      // Committing the inner group ends only that level. Its write stays held with the outer
      // one's, as the -1 on disk below shows.
      inner.commit();
    }
    EXPECT_EQ(store->read_int("TotalCash"), 30000);
    EXPECT_EQ(store->read_int("Car1Bought"), 1);
    EXPECT_EQ(on_disk("TotalCash"), 50000);
    EXPECT_EQ(on_disk("Car1Bought"), -1);
    // The listing lays held writes over saved ones: TotalCash appears once, as 30000, though the
    // disk still has 50000.
    EXPECT_EQ(store->entries(), (engine::StoreEntries{{"Car1Bought", 1}, {"TotalCash", 30000}}));
    outer.commit();
  }
  EXPECT_EQ(on_disk("TotalCash"), 30000);
  EXPECT_EQ(on_disk("Car1Bought"), 1);
  EXPECT_FALSE(store->in_group());
}

// A backend whose commit fails: none of the group's writes may land.
class FailingStore : public engine::ProgressStore {
 public:
  // Read at each save, so a test can let some writes through and then make later ones fail.
  bool fail = false;
  engine::StoreEntries saved;
  std::string location() const override { return "failing"; }

 protected:
  std::optional<int> load(std::string_view key) override {
    // An absent key gives nullopt here, which read_int reports as 0.
    auto it = saved.find(key);
    return it == saved.end() ? std::nullopt : std::optional<int>(it->second);
  }
  engine::StoreEntries load_all() override { return saved; }
  void save(const engine::StoreEntries& writes) override {
    // Thrown before saved is touched, so a failed save leaves no part of the group behind.
    if (fail) throw StoreError("disk full");
    for (const auto& [k, v] : writes) saved[k] = v;
  }
};

TEST(StoreGroups, AFailedCommitDropsEveryWriteOfTheGroupAndSaysSo) {
  FailingStore store;
  store.write_int("TotalCash", 50000);
  // Set only after 50000 has been saved, which gives the failed group an older value to fall back
  // to.
  store.fail = true;
  {
    engine::WriteGroup group(store);
    store.write_int("TotalCash", 30000);
    store.write_int("Car1Bought", 1);
    EXPECT_THROW(group.commit(), StoreError);
  }
  store.fail = false;
  // Reading 30000 here would mean the held write had outlived the failed commit.
  EXPECT_EQ(store.read_int("TotalCash"), 50000);
  EXPECT_EQ(store.read_int("Car1Bought"), 0);
  EXPECT_FALSE(store.in_group());
  store.fail = true;
  EXPECT_THROW(store.write_int("TotalCash", 1), StoreError);  // a lone write reports too
}

TEST(StoreGroups, CashSumsSaturateAtTheThirtyTwoBitLimits) {
  struct Case {
    int a, b, sum;
  };
  // 2147483547 + 500 is 400 past INT_MAX and is held there; -2147483000 - 1000 is 352 below
  // INT_MIN. The last two stay in range and must come out exact.
  const std::vector<Case> cases = {
      {2147483547, 500, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, -1, INT_MIN},
      {-2147483000, -1000, INT_MIN}, {1500, 1000, 2500},      {INT_MAX, -1, INT_MAX - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST_F(StoreTest, UnopenablePathsGiveStoreErrors) {
  write_bytes(path("plain.txt"), "not a folder");
  // A folder in place of the file, then a plain file where the parent folder should be, then one
  // level higher, where the missing folder x can't be created.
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
  // Copies the value into a string, because the pointer from getenv may not stay valid once setenv
  // changes the variable.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  // nullptr removes the variable, which is a different case from setting it to an empty value.
  auto set = [](const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  };
  // The environment belongs to the whole process, so both values are kept and put back at the end.
  // The checks between are EXPECTs, which do not return early and skip that.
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
