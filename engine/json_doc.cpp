// A small recursive-descent reader for hand-written scene files: strict JSON
// plus comments, keeping the line of every value under its JSON pointer.
#include "engine/json_doc.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

namespace engine {

// Text becomes a JsonDoc in one forward pass of Parser, which moves a single cursor through the
// text, fills the json tree in place and throws JsonSyntaxError at the first mistake. Loading runs
// that pass without a line table. When a line is first asked for, lines() runs the same Parser
// again over the kept text, this time only for the table, and line_of() looks pointers up there.
// The parse functions share the cursor, the line count and the current pointer, so whatever moves
// past a newline or into a member must keep these in step. load_json_doc_cached() hands finished
// documents out again while the file's text is unchanged.
JsonSyntaxError::JsonSyntaxError(const std::string& file, int line, int column,
                                 const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                         message),
      line(line),
      column(column) {}

// Looks the pointer up and, while it is missing, cuts off its last segment: an unknown
// "/objects/3/nme" gives the line of "/objects/3". Each round shortens the key, so the loop ends
// at the root at the latest.
int JsonDoc::line_of(const std::string& pointer) const {
  const auto& table = lines();
  std::string key = pointer;
  while (true) {
    if (auto it = table.find(key); it != table.end()) return it->second;
    // The root is recorded under the empty key, so this is reached only with an empty table, as in
    // a document that has no text.
    if (key.empty()) return 1;
    std::size_t slash = key.rfind('/');
    key.resize(slash == std::string::npos ? 0 : slash);
  }
}

namespace {

using nlohmann::json;

// Deeper nesting than any scene needs; the limit keeps a broken or hostile
// file from exhausting the stack.
constexpr int kMaxDepth = 512;

// Good for one run() only, since the cursor is never reset. The text, the file name and the root
// are held by view or reference and must outlive the parser.
class Parser {
 public:
  // With `lines`, every value's line is recorded there as well.
  Parser(std::string_view text, const std::string& file, json& root,
         std::unordered_map<std::string, int>* lines)
      : text_(text), file_(file), root_(root), lines_(lines) {
    if (lines_) lines_->reserve(count_values_at_most(text));
    pointer_.reserve(256);
  }

  // The root has depth 0. Text that is empty or holds only spaces and comments is an error, and so
  // is anything but those after the root value.
  void run() {
    // An editor may leave a UTF-8 byte order mark in front.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
      pos_ = 3;
      // The line start moves along with the cursor, so the first character after the mark is
      // column 1, not 4.
      line_start_ = 3;
    }
    skip_space();
    if (at_end()) fail("expected a value, found end of input");
    parse_value(root_, 0);
    skip_space();
    if (!at_end()) fail("unexpected " + describe(peek()) + " after the root value");
  }

 private:
  // Every value but the root follows a '[', '{' or ','; counting those (in
  // strings and comments too) bounds the number of values, so the line table
  // is sized once instead of rehashing as it grows.
  static std::size_t count_values_at_most(std::string_view text) {
    // Starts at 1 for the root. "[1,2]" counts 1 + 1 + 1 = 3, the array and its two numbers; "[]"
    // counts 2 for a single value, which merely reserves a little too much.
    std::size_t count = 1;
    for (char c : text) count += (c == ',') | (c == '[') | (c == '{');
    return count;
  }

  bool at_end() const { return pos_ >= text_.size(); }
  // No bounds check here: the caller must know that a character is left, mostly by asking at_end()
  // first.
  char peek() const { return text_[pos_]; }
  // Columns count bytes from 1, so a tab is one column and a multi-byte
  // character is several.
  int column_at(std::size_t pos) const { return static_cast<int>(pos - line_start_) + 1; }

  [[noreturn]] void fail_at(int line, int column, const std::string& message) const {
    throw JsonSyntaxError(file_, line, column, message);
  }
  // The column is worked out from the current line's start, so `pos` must lie on the current line.
  // For a place that may be on an earlier line, callers save line and column beforehand and use
  // the overload above.
  [[noreturn]] void fail_at(std::size_t pos, const std::string& message) const {
    fail_at(line_, column_at(pos), message);
  }
  [[noreturn]] void fail(const std::string& message) const { fail_at(pos_, message); }

  static std::string describe(char c) {
    // A plain char may be signed; without the cast, bytes from 0x80 up would be negative and index
    // outside the digit table. A tab gives "byte 0x09".
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
    static const char* digits = "0123456789ABCDEF";
    return std::string("byte 0x") + digits[u >> 4] + digits[u & 0xF];
  }

  // `pos` is the offset of the '\n' itself. The cursor is left alone; the caller moves it.
  void newline_at(std::size_t pos) {
    ++line_;
    line_start_ = pos + 1;
  }

  // Whitespace, // line comments and /* block */ comments.
  void skip_space() {
    while (!at_end()) {
      char c = peek();
      // In a file with "\r\n" endings the '\r' is mere space and the '\n' counts the line, so each
      // ending counts once.
      if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '\n') {
        newline_at(pos_);
        ++pos_;
      } else if (c == '/') {
        skip_comment();
      } else {
        return;
      }
    }
  }

  void skip_comment() {
    std::size_t start = pos_;
    if (pos_ + 1 >= text_.size() || (text_[pos_ + 1] != '/' && text_[pos_ + 1] != '*'))
      fail("unexpected '/' (a comment starts with // or /*)");
    if (text_[pos_ + 1] == '/') {
      std::size_t end = text_.find('\n', pos_ + 2);
      pos_ = end == std::string_view::npos ? text_.size() : end;  // the '\n' counts as space
      return;
    }
    // Saved before moving on, because newlines inside the comment change the line and its start,
    // and an unterminated comment is reported where it opens.
    int start_line = line_;
    int start_column = column_at(start);
    pos_ += 2;
    while (true) {
      std::size_t stop = text_.find_first_of("*\n", pos_);
      if (stop == std::string_view::npos) {
        pos_ = text_.size();
        fail_at(start_line, start_column, "unterminated block comment");
      }
      if (text_[stop] == '\n') {
        newline_at(stop);
        pos_ = stop + 1;
      } else if (stop + 1 < text_.size() && text_[stop + 1] == '/') {
        pos_ = stop + 2;
        return;
      } else {
        pos_ = stop + 1;
      }
    }
  }

  // Called before the value is read, while the cursor is on its first character; afterwards the
  // line could be that of a closing bracket.
  void record() {
    if (lines_) lines_->emplace(pointer_, line_);
  }

  // Expects the cursor on a character that is not space and leaves it just past the value. `depth`
  // is the number of arrays and objects around the value.
  void parse_value(json& out, int depth) {
    record();
    char c = peek();
    switch (c) {
      case '{':
        parse_object(out, depth + 1);
        return;
      case '[':
        parse_array(out, depth + 1);
        return;
      case '"': {
        std::string s;
        parse_string(s);
        out = std::move(s);
        return;
      }
      case 't':
        parse_word("true");
        out = true;
        return;
      case 'f':
        parse_word("false");
        out = false;
        return;
      case 'n':
        parse_word("null");
        out = nullptr;
        return;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          parse_number(out);
          return;
        }
        fail("expected a value, found " + describe(c));
    }
  }

  void parse_word(std::string_view word) {
    // "tru" and "trueish" are both one bad token, reported where it starts.
    bool matches = text_.substr(pos_, word.size()) == word;
    if (!matches || (pos_ + word.size() < text_.size() && is_word_char(text_[pos_ + word.size()])))
      fail("invalid literal (expected " + std::string(word) + ")");
    pos_ += word.size();
  }

  static bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }

  void enter(int depth) const {
    // 512 nested levels pass and the 513th fails, with the cursor still on its opening bracket, so
    // the message points there.
    if (depth > kMaxDepth) fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  void parse_object(json& out, int depth) {
    enter(depth);
    out = json::object();
    // Working on the underlying map lets a single emplace both add the key and tell whether it was
    // there already.
    auto& members = out.get_ref<json::object_t&>();
    ++pos_;  // '{'
    skip_space();
    // The only place where '}' may follow without a member; after a comma it is reported as a
    // trailing comma.
    if (!at_end() && peek() == '}') {
      ++pos_;
      return;
    }
    // Every member appends its key to the shared pointer and cuts it back to this length:
    // "/objects/3" grows to "/objects/3/name" and shrinks again before the next key.
    std::size_t base = pointer_.size();
    std::string key;
    while (true) {
      if (at_end()) fail("unterminated object, expected a key");
      if (peek() != '"') fail("expected a string key, found " + describe(peek()));
      // A duplicate is noticed only after the ':' and any space or comments behind it, perhaps
      // lines later, so the key's own place is kept for the message.
      int key_line = line_;
      int key_column = column_at(pos_);
      key.clear();
      parse_string(key);
      skip_space();
      if (at_end() || peek() != ':') fail("expected ':' after key \"" + key + "\"");
      ++pos_;
      skip_space();
      if (at_end()) fail("expected a value for key \"" + key + "\", found end of input");

      // The member goes in as null before its value is read, so a repeated key fails at once and
      // the first value is never overwritten.
      auto [slot, inserted] = members.emplace(key, json());
      if (!inserted) fail_at(key_line, key_column, "duplicate key \"" + key + "\"");
      append_key(key);
      parse_value(slot->second, depth);
      pointer_.resize(base);

      skip_space();
      if (at_end()) fail("unterminated object, expected ',' or '}'");
      if (peek() == '}') {
        ++pos_;
        return;
      }
      if (peek() != ',') fail("expected ',' or '}', found " + describe(peek()));
      int comma_line = line_;
      int comma_column = column_at(pos_);
      ++pos_;
      skip_space();
      // If the text ends after the comma instead, the top of the loop reports the unterminated
      // object.
      if (!at_end() && peek() == '}') fail_at(comma_line, comma_column, "trailing comma in object");
    }
  }

  void parse_array(json& out, int depth) {
    enter(depth);
    out = json::array();
    auto& items = out.get_ref<json::array_t&>();
    ++pos_;  // '['
    skip_space();
    if (!at_end() && peek() == ']') {
      ++pos_;
      return;
    }
    std::size_t base = pointer_.size();
    while (true) {
      if (at_end()) fail("unterminated array, expected a value");
      // The index must be taken before the element is added: the size then equals the new
      // element's index, 0 for the first.
      append_index(items.size());
      items.emplace_back();
      // The reference to the last element stays valid during the nested parse, as this array grows
      // again only after it returns.
      parse_value(items.back(), depth);
      pointer_.resize(base);

      skip_space();
      if (at_end()) fail("unterminated array, expected ',' or ']'");
      if (peek() == ']') {
        ++pos_;
        return;
      }
      if (peek() != ',') fail("expected ',' or ']', found " + describe(peek()));
      int comma_line = line_;
      int comma_column = column_at(pos_);
      ++pos_;
      skip_space();
      if (!at_end() && peek() == ']') fail_at(comma_line, comma_column, "trailing comma in array");
    }
  }

  // RFC 6901: '~' becomes "~0" and '/' becomes "~1".
  void append_key(const std::string& key) {
    // The slash is added even for an empty key, which keeps that member apart from its parent. The
    // key "a/b" is appended as "/a~1b".
    pointer_ += '/';
    for (char c : key) {
      if (c == '~') {
        pointer_ += "~0";
      } else if (c == '/') {
        pointer_ += "~1";
      } else {
        pointer_ += c;
      }
    }
  }

  void append_index(std::size_t index) {
    // A 64-bit index has at most 20 digits. to_chars writes no terminating zero, so the append
    // ends at the pointer it returns.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, index);
    pointer_ += '/';
    pointer_.append(digits, result.ptr);
  }

  // Reads a string starting at its opening quote into `out` (appending).
  void parse_string(std::string& out) {
    // A raw newline is refused inside a string, so the opening quote is still on the current line
    // whenever an error points back to it.
    std::size_t open = pos_;
    ++pos_;
    while (true) {
      // Copy the plain run in one go.
      std::size_t run = pos_;
      while (run < text_.size()) {
        auto u = static_cast<unsigned char>(text_[run]);
        // The run ends at whatever needs a closer look: the closing quote, an escape, a control
        // character or a byte outside ASCII.
        if (u == '"' || u == '\\' || u < 0x20 || u >= 0x80) break;
        ++run;
      }
      out.append(text_.data() + pos_, run - pos_);
      pos_ = run;
      if (at_end()) fail_at(open, "unterminated string");
      auto u = static_cast<unsigned char>(peek());
      if (u == '"') {
        ++pos_;
        return;
      }
      if (u == '\\') {
        parse_escape(out);
      } else if (u < 0x20) {
        if (u == '\n') fail_at(open, "unterminated string (a newline inside a string must be written \\n)");
        static const char* digits = "0123456789ABCDEF";
        fail(std::string("control character 0x") + digits[u >> 4] + digits[u & 0xF] +
             " in string (write it as an escape)");
      } else {
        copy_utf8(out);
      }
    }
  }

  // One multi-byte UTF-8 sequence, checked so that the document never holds
  // text that cannot be written back out.
  void copy_utf8(std::string& out) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
    unsigned char lead = byte(pos_);
    std::size_t length;
    std::uint32_t code;
    // 0xC0 and 0xC1 could only start an overlong pair, 0x80 to 0xBF are continuation bytes, and
    // from 0xF5 on the code would exceed 0x10FFFF. With those shut out here, two-byte sequences
    // need no overlong test below.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      fail("invalid UTF-8 in string");
    }
    // Must come before the loop, which reads the following bytes without a bounds check.
    if (pos_ + length > text_.size()) fail("invalid UTF-8 in string");
    for (std::size_t i = 1; i < length; ++i) {
      unsigned char next = byte(pos_ + i);
      if ((next & 0xC0) != 0x80) fail("invalid UTF-8 in string");
      code = (code << 6) | (next & 0x3F);
    }
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // The lead byte alone does not settle these: E0 80 80 decodes to 0, which is overlong, and F4
    // 90 80 80 to 0x110000, which is too large. The surrogates D800 to DFFF are not characters of
    // their own. The cursor has not moved, so the error names the lead byte.
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) fail("invalid UTF-8 in string");
    out.append(text_.data() + pos_, length);
    pos_ += length;
  }

  void parse_escape(std::string& out) {
    std::size_t backslash = pos_;
    ++pos_;
    if (at_end()) fail_at(backslash, "unterminated string");
    char c = peek();
    ++pos_;
    switch (c) {
      case '"': out += '"'; return;
      case '\\': out += '\\'; return;
      case '/': out += '/'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'u': break;
      default:
        fail_at(backslash, "invalid escape '\\" + std::string(1, c) + "' in string");
    }
    std::uint32_t code = read_hex4(backslash);
    if (code >= 0xDC00 && code <= 0xDFFF) fail_at(backslash, "unpaired low surrogate in \\u escape");
    if (code >= 0xD800 && code <= 0xDBFF) {
      // Near the end of the text substr gives a shorter view, which compares unequal, so a cut-off
      // pair fails here as well.
      if (text_.substr(pos_, 2) != "\\u") fail_at(backslash, "unpaired high surrogate in \\u escape");
      std::size_t second = pos_;
      pos_ += 2;
      std::uint32_t low = read_hex4(second);
      if (low < 0xDC00 || low > 0xDFFF) fail_at(backslash, "unpaired high surrogate in \\u escape");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, code);
  }

  std::uint32_t read_hex4(std::size_t escape_start) {
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) fail_at(escape_start, "\\u escape needs four hex digits");
      char c = peek();
      std::uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        fail_at(escape_start, "\\u escape needs four hex digits");
      }
      code = code * 16 + digit;
      ++pos_;
    }
    return code;
  }

  static void append_utf8(std::string& out, std::uint32_t code) {
    // The limits pick the shortest form, as copy_utf8() demands of raw text. 0xE9 becomes C3 A9:
    // 0xC0 | 3, then 0x80 | 0x29. Surrogates never arrive here, and a combined pair reaches
    // 0x10FFFF at most.
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  void parse_number(json& out) {
    std::size_t start = pos_;
    // Returns how many digits it passed, so that a fraction or an exponent without any can be
    // refused.
    auto digits = [&] {
      std::size_t first = pos_;
      while (!at_end() && is_digit(peek())) ++pos_;
      return pos_ - first;
    };
    if (peek() == '-') ++pos_;
    if (at_end() || !is_digit(peek())) fail_at(start, "invalid number");
    if (peek() == '0') {
      ++pos_;
      if (!at_end() && is_digit(peek())) fail_at(start, "invalid number (no leading zeros)");
    } else {
      digits();
    }
    // The spelling decides the type, not the value: "1.0" and "1e3" are stored as floats though
    // they are whole.
    bool integral = true;
    if (!at_end() && peek() == '.') {
      integral = false;
      ++pos_;
      if (digits() == 0) fail_at(start, "invalid number (digits must follow '.')");
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      integral = false;
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (digits() == 0) fail_at(start, "invalid number (digits must follow the exponent)");
    }
    // Refuses a number that runs on, such as "12abc" or "1.2.3", as one bad token reported at its
    // start.
    if (!at_end() && (is_word_char(peek()) || peek() == '.')) fail_at(start, "invalid number");

    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    if (integral) {
      std::int64_t value = 0;
      auto result = std::from_chars(first, last, value);
      // 9223372036854775807 is stored as an integer; one more is out of range and falls through to
      // the double below.
      if (result.ec == std::errc() && result.ptr == last) {
        out = value;
        return;
      }
      // Too large for int64: keep it as a float, as JSON itself would.
    }
    double value = 0;
    // from_chars ignores the locale, so '.' is the decimal point whatever the user's settings.
    auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
      // Reported for overflow and for underflow alike; only a number too
      // large for a double is an error, a vanishingly small one is zero.
      if (decimal_order(first, last) > 0) fail_at(start, "number out of range");
      // from_chars leaves the value untouched when out of range, so zero is written explicitly,
      // keeping the sign.
      out = *first == '-' ? -0.0 : 0.0;
      return;
    }
    if (result.ec != std::errc() || result.ptr != last) fail_at(start, "invalid number");
    out = value;
  }

  // Roughly log10 of a well-formed, non-zero number's magnitude: positive for
  // numbers of 1 and up, negative for those below 0.1.
  static long decimal_order(const char* first, const char* last) {
    const char* p = first;
    if (*p == '-') ++p;
    // Only the sign of the result matters to the caller. "1e400" gives 1 + 400 = 401, an overflow;
    // "0.001e-400" gives -2 - 400 = -402, which becomes zero.
    long order = 0;
    while (p < last && *p == '0') ++p;
    bool leading = p == last || !is_digit(*p);  // integer part is zero
    while (p < last && is_digit(*p)) ++order, ++p;
    if (p < last && *p == '.') {
      ++p;
      while (leading && p < last && *p == '0') --order, ++p;
      while (p < last && is_digit(*p)) ++p;
    }
    if (p < last && (*p == 'e' || *p == 'E')) {
      ++p;
      bool negative = *p == '-';
      if (*p == '+' || *p == '-') ++p;
      long exponent = 0;
      for (; p < last; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000L);
      order += negative ? -exponent : exponent;
    }
    return order;
  }

  std::string_view text_;
  const std::string& file_;
  json& root_;
  // Null during an ordinary load, when no lines are recorded.
  std::unordered_map<std::string, int>* lines_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::size_t line_start_ = 0;  // offset of the first byte of the current line
  std::string pointer_;         // pointer of the value being read, grown and cut in place
};

}  // namespace

// The lines describe the text as it was loaded, whatever has since been done to `root`. Copies of
// the document made after the first call share the finished table.
const std::unordered_map<std::string, int>& JsonDoc::lines() const {
  if (!lines_) {
    lines_ = std::make_shared<std::unordered_map<std::string, int>>();
    if (text) {
      // A throwaway tree: this second pass is run for its line table alone, and `root` stays as it
      // is.
      json again;
      Parser(*text, file, again, lines_.get()).run();  // parsed once already, so it cannot fail
    }
  }
  return *lines_;
}

JsonDoc parse_json_doc(std::string_view text, const std::string& file) {
  JsonDoc doc;
  doc.file = file;
  // The document keeps its own copy, so the caller's text need only last for this call.
  doc.text = std::make_shared<const std::string>(text);
  Parser(text, doc.file, doc.root, nullptr).run();
  return doc;
}

namespace {
std::string read_text(const std::string& path) {
  std::error_code ec;
  // Checked first because on some platforms a directory can be opened as a stream. With the error
  // code a missing path does not throw here but fails at the open below.
  if (std::filesystem::is_directory(path, ec)) throw std::runtime_error("cannot read " + path);
  // Binary mode keeps the bytes as they are on disk, without translating line endings.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return text;
}
}  // namespace

JsonDoc load_json_doc(const std::string& path) { return parse_json_doc(read_text(path), path); }

// May be called from several threads. The lock covers only the map, not reading or parsing, so a
// large file does not hold up the others; two threads may parse the same file at once, and the
// later one's document stays in the cache.
std::shared_ptr<const JsonDoc> load_json_doc_cached(const std::string& path) {
  // Keyed by the text itself: reading a file is cheap next to parsing it,
  // and a file rewritten within the clock's tick is still seen as changed.
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const JsonDoc>> cache;
  const std::string text = read_text(path);
  {
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end() && *it->second->text == text) return it->second;
  }
  auto doc = std::make_shared<const JsonDoc>(parse_json_doc(text, path));
  std::lock_guard lock(mutex);
  // Replaces an outdated document in the cache only; whoever still holds the old one keeps it
  // alive through its shared pointer. A parse that throws never gets this far, so the earlier
  // entry remains.
  cache[path] = doc;
  return doc;
}

}  // namespace engine
