// Damaged and foreign store files given to the game: each is refused with a
// message naming the file and the cause, the game exits non-zero before it
// answers anything, and the file (and its folder) is left byte for byte as
// it was.
#include "tests/support/harness.h"

#include "engine/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace test {
namespace {

namespace fs = std::filesystem;

// An unreadable or missing file gives an empty string and no error, so a store that vanished
// during a run shows up as a difference in the folder comparison instead of stopping the test
// here.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void write_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// sqlite3_open makes the file when there is none, which is how the cases with another program's
// tables get a real database without going through the engine. A failed statement is reported with
// SQLite's own message, and the assertion leaves just this helper, not the test.
void sql(const fs::path& file, const std::string& statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store as the game leaves it: a few values, closed cleanly.
void good_store(const fs::path& file) {
  auto store = engine::open_file_store(file.string());
  // The damage cases name TotalCash, lev2 and lev3 in their UPDATE statements. An UPDATE for a key
  // that is not there succeeds and changes nothing, so dropping one of these keys would leave its
  // case with a sound file.
  for (const char* key : {"TotalCash", "lev2", "lev3", "Car1Bought", "CarValue"}) store->write_int(key, 1500);
}

// Every file in the folder with its bytes.
std::map<std::string, std::string> folder(const fs::path& dir) {
  // The map is keyed by relative path, so two snapshots compare equal whatever order the folder is
  // walked in. A journal or other side file left by the game would appear as one more key and
  // break the equality.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out[e.path().lexically_relative(dir).string()] = e.is_regular_file() ? bytes_of(e.path()) : "<folder>";
  return out;
}

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

Outcome start_game_on(const fs::path& store, const fs::path& scratch) {
  // Both files go to the scratch folder, outside the case's own folder; inside it they would count
  // as changes to the store's surroundings.
  const std::string err = (scratch / "stderr.txt").string(), in = (scratch / "stdin.txt").string();
  // Two commands wait on the input, so a game that got past the store would print answers. Empty
  // output therefore shows that the refusal came first.
  std::ofstream(in) << "scene\nstore get TotalCash\n";
  const std::string command =
      std::string(SHEIKH_BINARY) + " --headless --store '" + store.string() + "' < " + in + " 2> " + err;
  Outcome o;
  FILE* p = popen(command.c_str(), "r");
  // The character is held in an int because EOF must stay distinct from a real byte 0xFF.
  for (int c; (c = std::fgetc(p)) != EOF;) o.out += static_cast<char>(c);
  const int status = pclose(p);
  o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(err);
  o.err.assign(std::istreambuf_iterator<char>(e), {});
  return o;
}

struct Damage {
  const char* name;
  const char* cause;  // part of the message
  std::function<void(const fs::path& file)> make;
};

TEST(DamagedStore, EveryDamagedOrForeignFileIsRefusedWithItsCauseAndLeftAsItWas) {
  const auto cut = [](std::size_t bytes) {
    return [bytes](const fs::path& f) {
      good_store(f);
      const std::string b = bytes_of(f);
      write_bytes(f, b.substr(0, b.size() - bytes));
    };
  };
  // The replaced stretch is as long as the new bytes, so the file keeps its size and just its
  // content is wrong. With offset 16 and the bytes 0 and 3, the two-byte big-endian page size in
  // the SQLite header reads 0 * 256 + 3 = 3.
  const auto overwrite = [](std::size_t at, const std::string& with) {
    return [at, with](const fs::path& f) {
      good_store(f);
      std::string b = bytes_of(f);
      b.replace(at, with.size(), with);
      write_bytes(f, b);
    };
  };
  const auto good_then = [](const char* statement) {
    return [statement](const fs::path& f) {
      good_store(f);
      sql(f, statement);
    };
  };
  const std::vector<Damage> cases = {
      {"cut_1_byte", "cut short", cut(1)},
      {"cut_40_bytes", "cut short", cut(40)},
      {"cut_a_page", "where its header counts 3 pages", cut(4096)},
      {"header_overwritten", "not an SQLite database", overwrite(0, std::string(16, 'x'))},
      {"page_size_overwritten", "impossible page size of 3", overwrite(16, std::string("\0\3", 2))},
      {"table_page_overwritten", "damaged", overwrite(4096, std::string(4096, '\xAA'))},
      {"junk", "not an SQLite database", [](const fs::path& f) { write_bytes(f, std::string(8192, 'z')); }},
      {"short_junk", "not an SQLite database", [](const fs::path& f) { write_bytes(f, "hello"); }},
      {"another_programs_database", "no table progress (it holds table notes)",
       [](const fs::path& f) { sql(f, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('x')"); }},
      {"another_table_beside_ours", "besides the table progress it holds table extra",
       good_then("CREATE TABLE extra(x)")},
      {"wrong_table_shape", "wrong layout",
       [](const fs::path& f) { sql(f, "CREATE TABLE progress(key TEXT PRIMARY KEY, value TEXT)"); }},
      {"key_not_primary", "wrong layout",
       [](const fs::path& f) { sql(f, "CREATE TABLE progress(key TEXT, value INTEGER NOT NULL)"); }},
      {"text_value", "the value of 'TotalCash' is text ('plenty')",
       good_then("UPDATE progress SET value = 'plenty' WHERE key = 'TotalCash'")},
      {"real_value", "the value of 'lev2' is real (2.5)", good_then("UPDATE progress SET value = 2.5 WHERE key = 'lev2'")},
      {"blob_value", "the value of 'lev3' is blob", good_then("UPDATE progress SET value = x'03' WHERE key = 'lev3'")},
      {"value_past_32_bits", "the value of 'TotalCash' is 4294967296, outside the 32-bit integers",
       good_then("UPDATE progress SET value = 4294967296 WHERE key = 'TotalCash'")},
      {"folder", "is a folder, not a file", [](const fs::path& f) { fs::create_directory(f); }},
      {"read_only", "the file is read-only",
       [](const fs::path& f) {
         good_store(f);
         fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
  };

  ContentDir scratch;
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // A folder per case keeps one case's files out of the next case's snapshot.
    const fs::path dir = fs::path(scratch.path()) / d.name;
    fs::create_directories(dir);
    const fs::path file = dir / "progress.db";
    d.make(file);
    // Taken after the damage is done and before the game starts, so the comparison covers what the
    // game does and nothing else.
    const auto before = folder(dir);

    const Outcome o = start_game_on(file, scratch.path());
    EXPECT_NE(o.exit_code, 0);
    EXPECT_EQ(o.out, "") << "nothing is answered";
    EXPECT_NE(o.err.find("progress store " + file.string() + ": "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(d.cause), std::string::npos) << o.err;
    EXPECT_EQ(folder(dir), before) << "the file and its folder stay as they were";
  }
}

}  // namespace
}  // namespace test
