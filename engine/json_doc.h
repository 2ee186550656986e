// JSON with comments, parsed with the line of every value kept, so that the
// scene loader can name the line of whatever it rejects.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// A syntax error: "FILE:LINE:COLUMN: MESSAGE".
class JsonSyntaxError : public std::runtime_error {
 public:
  JsonSyntaxError(const std::string& file, int line, int column, const std::string& message);
  int line;
  int column;
};

struct JsonDoc {
  std::string file;
  nlohmann::json root;
  // The source, kept so that lines can be worked out when they are wanted:
  // only errors need them, and recording every value's line on every load
  // would cost more than the parse itself.
  std::shared_ptr<const std::string> text;

  // JSON pointer ("/objects/3/components/0") -> 1-based line where that value
  // starts; the root is "". Built on first use.
  const std::unordered_map<std::string, int>& lines() const;
  // Line of the value at `pointer`, or of its nearest recorded ancestor.
  int line_of(const std::string& pointer) const;

 private:
  mutable std::shared_ptr<std::unordered_map<std::string, int>> lines_;
};

// Strict JSON plus // and /* */ comments. Duplicate keys in one object are a
// syntax error. Integers stay integers, numbers with a fraction or exponent
// become floats.
JsonDoc parse_json_doc(std::string_view text, const std::string& file);
JsonDoc load_json_doc(const std::string& path);  // throws std::runtime_error if unreadable
// The same, parsed once for the whole run and shared: a template copied at
// run time (each bullet, flash or blow) and a scene loaded again take their
// parsed files from here. The file is read every time and parsed again only
// when its text has changed; a file that fails is never kept.
std::shared_ptr<const JsonDoc> load_json_doc_cached(const std::string& path);

}  // namespace engine
