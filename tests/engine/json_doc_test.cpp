// The scene-file reader: values and kinds, comments, the line kept for every
// value, and errors that point at the right place.
#include "engine/json_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::JsonDoc;
using engine::JsonSyntaxError;
using nlohmann::json;

// Parses small JSON texts and compares the tree, the number kinds, the line kept for each value,
// and the position and wording of syntax errors. Most tests walk a table of cases through
// parse_json_doc, which gives a JsonDoc with the tree in root and a map from JSON pointer to line,
// or throws JsonSyntaxError. line_of then answers from that map, falling back to a parent when a
// pointer isn't in it. The last tests write files to a temporary directory and read them with
// load_json_doc, to check that the path reaches the document and the errors.
struct ValueCase {
  const char* text;
  json expected;
  // Checked apart from the value, because nlohmann compares an integer and a float by value: 3 ==
  // 3.0 holds although the kinds differ.
  json::value_t kind;
};

TEST(JsonDoc, ValuesParseToTheRightKind) {
  const std::vector<ValueCase> cases = {
      {"0", json(std::int64_t{0}), json::value_t::number_integer},
      {"42", json(std::int64_t{42}), json::value_t::number_integer},
      {"-17", json(std::int64_t{-17}), json::value_t::number_integer},
      {"-0", json(std::int64_t{0}), json::value_t::number_integer},
      {"9223372036854775807", json(INT64_MAX), json::value_t::number_integer},
      {"-9223372036854775808", json(INT64_MIN), json::value_t::number_integer},
      {"9223372036854775808", json(9223372036854775808.0), json::value_t::number_float},
      {"-9223372036854775809", json(-9223372036854775809.0), json::value_t::number_float},
      {"1.5", json(1.5), json::value_t::number_float},
      {"-0.25", json(-0.25), json::value_t::number_float},
      {"1e3", json(1000.0), json::value_t::number_float},
      {"2.5E-1", json(0.25), json::value_t::number_float},
      {"1e+2", json(100.0), json::value_t::number_float},
      {"4e-324", json(4e-324), json::value_t::number_float},
      {"1e-400", json(0.0), json::value_t::number_float},
      {"-0.0001e-400", json(-0.0), json::value_t::number_float},
      {"true", json(true), json::value_t::boolean},
      {"false", json(false), json::value_t::boolean},
      {"null", json(nullptr), json::value_t::null},
      {R"("")", json(""), json::value_t::string},
      {R"("plain text")", json("plain text"), json::value_t::string},
      {R"("\"\\\/\b\f\n\r\t")", json("\"\\/\b\f\n\r\t"), json::value_t::string},
      {R"("\u0041\u00e9\u20AC")", json("A\xC3\xA9\xE2\x82\xAC"), json::value_t::string},
      {R"("\ud83d\ude00")", json("\xF0\x9F\x98\x80"), json::value_t::string},
      {R"("\u0000x")", json(std::string("\0x", 2)), json::value_t::string},
      {"\"caf\xC3\xA9 \xF0\x9F\x9A\x97\"", json("caf\xC3\xA9 \xF0\x9F\x9A\x97"), json::value_t::string},
      {"{}", json::object(), json::value_t::object},
      {"[]", json::array(), json::value_t::array},
      {" \t\r\n [ 1 , \"a\" , [ ] , { } ] \n", json::array({1, "a", json::array(), json::object()}),
       json::value_t::array},
      {R"({"a": {"b": [true, null, -1.5]}, "c": "d"})",
       json::object({{"a", {{"b", {true, nullptr, -1.5}}}}, {"c", "d"}}), json::value_t::object},
      {"\xEF\xBB\xBF{\"bom\": 1}", json::object({{"bom", 1}}), json::value_t::object},
  };
  for (const auto& c : cases) {
    // The rows share the same checks, so the trace is what tells which text failed.
    SCOPED_TRACE(c.text);
    JsonDoc doc = engine::parse_json_doc(c.text, "values.json");
    EXPECT_EQ(doc.root, c.expected);
    EXPECT_EQ(doc.root.type(), c.kind);
  }
}

// The way a number is written decides its kind, not its value: a dot or an exponent makes a float
// even when the result is the whole number 3.
TEST(JsonDoc, NestedNumbersKeepTheirKinds) {
  JsonDoc doc = engine::parse_json_doc(R"({"n": [3, 3.0, 3e0]})", "kinds.json");
  EXPECT_TRUE(doc.root["n"][0].is_number_integer());
  EXPECT_TRUE(doc.root["n"][1].is_number_float());
  EXPECT_TRUE(doc.root["n"][2].is_number_float());
}

TEST(JsonDoc, CommentsAreAllowedWhereverWhitespaceIs) {
  const std::vector<const char*> texts = {
      "// leading line comment\n{\"a\": [1, 2]}",
      "/* leading block */{\"a\": [1, 2]}",
      "{\"a\": [1, 2]} // trailing, no newline at the end",
      "{\"a\": [1, 2]} /* trailing block */",
      "{\"a\": [1, 2]}\n/* several\n   lines */\n// and a line\n",
      "{ /* before key */ \"a\" /* before colon */ : /* before value */ [ /* first */ 1 /* after */ , "
      "// line\n 2 // before close\n ] /* before brace */ }",
      "{\"a\":[1,/**/2]}",
      "{\"a\": [1, 2] /* a * star, a / slash, /* no nesting, // no line */}",
      "{\"a\": [1, 2]} /***/",
      "{\"a\": [1, 2]} /* ends with stars **/",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    JsonDoc doc = engine::parse_json_doc(text, "comments.json");
    // nlohmann's own parser reads the comment-free form, so each text has to come down to the same
    // tree.
    EXPECT_EQ(doc.root, json::parse(R"({"a": [1, 2]})"));
  }

  // Empty containers holding only comments.
  EXPECT_EQ(engine::parse_json_doc("{ /* x */ }", "c.json").root, json::object());
  // The newline is needed here: without it the line comment would swallow the closing bracket.
  EXPECT_EQ(engine::parse_json_doc("[ // x\n ]", "c.json").root, json::array());
}

TEST(JsonDoc, CommentMarkersInsideStringsAreText) {
  JsonDoc doc = engine::parse_json_doc(R"({"url": "http://a/*b*/", "c": "//"})", "s.json");
  EXPECT_EQ(doc.root["url"], "http://a/*b*/");
  EXPECT_EQ(doc.root["c"], "//");
}

// Lines of this fixture are counted by hand; block comments and CRLF line
// ends must move the count the same way plain newlines do.
constexpr const char* kScene =
    "// a scene\n"                                     // 1
    "{\n"                                              // 2
    "  \"version\": 1,\n"                              // 3
    "  /* a block comment\n"                           // 4
    "     spanning lines */\n"                         // 5
    "  \"objects\": [\r\n"                             // 6
    "    { \"name\": \"Fade\",\r\n"                    // 7
    "      \"components\": [\n"                        // 8
    "        { \"type\": \"fadeing\" },\n"             // 9
    "        {\n"                                      // 10
    "          \"type\":\n"                            // 11
    "            \"Text\", \"text\": \"\" }\n"         // 12
    "      ]\n"                                        // 13
    "    },\n"                                         // 14
    "    { \"name\": \"Menu\", \"pos\": [0,\n"         // 15
    "      80] }\n"                                    // 16
    "  ]\n"                                            // 17
    "}\n";                                             // 18

TEST(JsonDoc, RecordsTheStartLineOfEveryValue) {
  JsonDoc doc = engine::parse_json_doc(kScene, "scene.json");
  const std::vector<std::pair<std::string, int>> expected = {
      {"", 2},
      {"/version", 3},
      {"/objects", 6},
      {"/objects/0", 7},
      {"/objects/0/name", 7},
      {"/objects/0/components", 8},
      {"/objects/0/components/0", 9},
      {"/objects/0/components/0/type", 9},
      {"/objects/0/components/1", 10},
      {"/objects/0/components/1/type", 12},
      {"/objects/0/components/1/text", 12},
      {"/objects/1", 15},
      {"/objects/1/name", 15},
      {"/objects/1/pos", 15},
      {"/objects/1/pos/0", 15},
      {"/objects/1/pos/1", 16},
  };
  for (const auto& [pointer, line] : expected) {
    SCOPED_TRACE(pointer);
    auto it = doc.lines().find(pointer);
    // Fatal on purpose: going on would dereference end() on the next line.
    ASSERT_NE(it, doc.lines().end());
    EXPECT_EQ(it->second, line);
  }
  // Every value is recorded, nothing else is, and every key is a pointer that
  // nlohmann itself resolves in the parsed tree.
  EXPECT_EQ(doc.lines().size(), expected.size());
  for (const auto& [pointer, line] : doc.lines()) {
    EXPECT_TRUE(doc.root.contains(json::json_pointer(pointer))) << pointer;
  }
  EXPECT_EQ(doc.file, "scene.json");
}

TEST(JsonDoc, KeysAreEscapedInPointers) {
  JsonDoc doc = engine::parse_json_doc(
      "{\n\"a/b\": {\n\"c~d\": 1},\n\"~1\": 2,\n\"\": 3,\n\"x\\/y\": 4,\n\"\\u007e/\": 5}", "keys.json");
  const std::vector<std::pair<std::string, int>> expected = {
      {"/a~1b", 2}, {"/a~1b/c~0d", 3}, {"/~01", 4}, {"/", 5}, {"/x~1y", 6}, {"/~0~1", 7},
  };
  for (const auto& [pointer, line] : expected) {
    SCOPED_TRACE(pointer);
    // Stops the test before at(), which would throw for a missing pointer.
    ASSERT_EQ(doc.lines().count(pointer), 1u);
    EXPECT_EQ(doc.lines().at(pointer), line);
    EXPECT_TRUE(doc.root.contains(json::json_pointer(pointer)));
  }
  EXPECT_EQ(doc.root[json::json_pointer("/a~1b/c~0d")], 1);
}

TEST(JsonDoc, LineOfFallsBackToTheNearestRecordedAncestor) {
  JsonDoc doc = engine::parse_json_doc(kScene, "scene.json");
  EXPECT_EQ(doc.line_of("/objects/0/components/1/type"), 12);  // exact
  EXPECT_EQ(doc.line_of("/objects/0/components/1/missing"), 10);
  EXPECT_EQ(doc.line_of("/objects/0/components/7/type"), 8);
  EXPECT_EQ(doc.line_of("/objects/1/rect/size/0"), 15);
  EXPECT_EQ(doc.line_of("/nope"), 2);  // the root
  EXPECT_EQ(doc.line_of(""), 2);
  // A segment that only shares a prefix with a recorded one is not its child.
  EXPECT_EQ(doc.line_of("/versions"), 2);

  // With no lines recorded there isn't even a root to fall back to, and the answer is 1, still a
  // valid line number.
  JsonDoc empty;
  EXPECT_EQ(empty.line_of("/anything/at/all"), 1);
  EXPECT_EQ(empty.line_of(""), 1);
}

// Line and column count from 1. The message part need only occur somewhere in the text, so the
// wording around it may change.
struct ErrorCase {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* message_part;
};

TEST(JsonDoc, SyntaxErrorsNameFileLineAndColumn) {
  // The position is where the mistake begins, not where the reader noticed it. An unterminated
  // string or comment points at its opening, a bad escape at its backslash, a trailing comma at
  // the comma, a duplicate at the second key, and a bad number at its first character. An unclosed
  // array or object points just past the end: "[1, 2" has five characters, so column 6.
  const std::vector<ErrorCase> cases = {
      {"unterminated string", "{\n  \"name\": \"Fade", 2, 11, "unterminated string"},
      {"newline in string", "{\n  \"name\": \"Fa\nde\"}", 2, 11, "unterminated string"},
      {"bad escape", "{\"a\":\n  \"x\\qy\"}", 2, 5, "invalid escape '\\q'"},
      {"short unicode escape", "[\"\\u12G4\"]", 1, 3, "four hex digits"},
      {"lone high surrogate", "[\"\\ud83d x\"]", 1, 3, "surrogate"},
      {"lone low surrogate", "[\"\\ude00\"]", 1, 3, "surrogate"},
      {"control char in string", "{\"a\": \"tab\there\"}", 1, 11, "control character 0x09"},
      {"invalid UTF-8", "[\"\xC3(\"]", 1, 3, "invalid UTF-8"},
      {"trailing comma in object", "{\n  \"a\": 1,\n}", 2, 9, "trailing comma"},
      {"trailing comma in array", "[1,\n 2, /* c */ ]", 2, 3, "trailing comma"},
      {"duplicate key", "{\n  \"name\": 1,\n  \"tag\": 2,\n  \"name\": 3\n}", 4, 3, "duplicate key \"name\""},
      {"junk after root", "{\"a\": 1}\n\n  x", 3, 3, "after the root value"},
      {"second root value", "1 2", 1, 3, "after the root value"},
      {"unterminated comment", "{\"a\": 1}\n  /* never\n closed", 2, 3, "unterminated block comment"},
      {"lone slash", "{\"a\": 1} / 2", 1, 10, "unexpected '/'"},
      {"empty input", "  // only a comment\n", 2, 1, "end of input"},
      {"missing colon", "{\"a\" 1}", 1, 6, "expected ':'"},
      {"missing comma", "[1 2]", 1, 4, "expected ',' or ']'"},
      {"unquoted key", "{a: 1}", 1, 2, "expected a string key"},
      {"single quotes", "['a']", 1, 2, "expected a value"},
      {"unclosed array", "[1, 2", 1, 6, "unterminated array"},
      {"unclosed object", "{\"a\": {}", 1, 9, "unterminated object"},
      {"bad literal", "[tru]", 1, 2, "invalid literal"},
      {"literal with tail", "[nullx]", 1, 2, "invalid literal"},
      {"leading zero", "[012]", 1, 2, "leading zeros"},
      {"bare minus", "[-]", 1, 2, "invalid number"},
      {"dot without digits", "[1.]", 1, 2, "invalid number"},
      {"exponent without digits", "[1e+]", 1, 2, "invalid number"},
      {"number with tail", "[12ab]", 1, 2, "invalid number"},
      {"plus sign", "[+1]", 1, 2, "expected a value"},
      {"float out of range", "[1e400]", 1, 2, "out of range"},
      {"long float out of range", "[-123456.789e304]", 1, 2, "out of range"},
      {"tab counts as one column", "\t\t]", 1, 3, "expected a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Caught by hand rather than with EXPECT_THROW, because the position and message of the
    // exception are checked too.
    try {
      engine::parse_json_doc(c.text, "content/scenes/menu.json");
      // Reached only when nothing was thrown. The failure isn't fatal, so the remaining rows still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const JsonSyntaxError& e) {
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.column, c.column);
      std::string what = e.what();
      std::string prefix =
          "content/scenes/menu.json:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // message begins with the prefix.
      EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
      EXPECT_NE(what.find(c.message_part), std::string::npos) << what;
    }
  }
}

// Duplicates are looked for within one object only: "name" occurs three times here, in three
// objects, the last nested inside the second.
TEST(JsonDoc, SameKeyInDifferentObjectsIsFine) {
  JsonDoc doc = engine::parse_json_doc(R"([{"name": 1}, {"name": 2, "inner": {"name": 3}}])", "d.json");
  EXPECT_EQ(doc.root[1]["inner"]["name"], 3);
}

TEST(JsonDoc, DeepNestingIsAnErrorNotACrash) {
  // A reader that calls itself for each bracket would run out of stack on this many, so nesting
  // has to be cut off with an ordinary syntax error.
  std::string text(100000, '[');
  EXPECT_THROW(engine::parse_json_doc(text, "deep.json"), JsonSyntaxError);
  // Nesting a hand-written scene might use is fine.
  std::string fine = std::string(100, '[') + std::string(100, ']');
  EXPECT_NO_THROW(engine::parse_json_doc(fine, "ok.json"));
}

TEST(JsonDoc, ErrorCarriesTheGivenFileName) {
  // The message is put together from the parts, while line and column stay as fields, so a caller
  // needn't take the text apart again.
  JsonSyntaxError error("a.json", 3, 7, "something wrong");
  EXPECT_STREQ(error.what(), "a.json:3:7: something wrong");
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.column, 7);
}

// Gives each test a directory of its own, made before it runs and removed with everything in it
// afterwards.
class LoadJsonDoc : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so the TearDown of one test can't delete the files of
    // another that runs at the same time in another process.
    dir_ = std::filesystem::temp_directory_path() /
           ("json_doc_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // No error if the directory is already there, as after a run that was cut short.
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the full path, ready to hand to load_json_doc and to compare with what comes back.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    // Binary mode keeps the newlines as given on every platform, CRLF included. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the caller
    // reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(LoadJsonDoc, ReadsTheFileAndKeepsItsPath) {
  std::string path = write("scene.json", kScene);
  JsonDoc doc = engine::load_json_doc(path);
  EXPECT_EQ(doc.file, path);
  EXPECT_EQ(doc.root["objects"][0]["name"], "Fade");
  // The same line as when the text is parsed from memory: going through a file doesn't shift the
  // count.
  EXPECT_EQ(doc.line_of("/objects/1/pos/1"), 16);
}

TEST_F(LoadJsonDoc, SyntaxErrorNamesThePath) {
  std::string path = write("broken.json", "{\n  \"a\": 1,\n}\n");
  try {
    engine::load_json_doc(path);
    ADD_FAILURE() << "no error";
  } catch (const JsonSyntaxError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(path + ":2:9: ", 0), 0u) << e.what();
  }
}

TEST_F(LoadJsonDoc, UnreadableFileIsARuntimeError) {
  // Two ways to fail: a file that isn't there, and a directory, which some platforms let a stream
  // open and refuse only at the first read.
  for (const std::string& path : {(dir_ / "missing.json").string(), dir_.string()}) {
    SCOPED_TRACE(path);
    try {
      engine::load_json_doc(path);
      ADD_FAILURE() << "no error";
    } catch (const JsonSyntaxError& e) {
      // This handler stands ahead of the general one because handlers are tried in order, and one
      // for std::runtime_error would also take any class derived from it.
      ADD_FAILURE() << "syntax error for an unreadable file: " << e.what();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "cannot read " + path);
    }
  }
}

}  // namespace
