#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace apex {

// Bounds for files from outside: deep nesting would exhaust the stack of whoever walks the
// tree, and a huge file or text only ever means a damaged one.
struct JsonLimits {
    int maxDepth = 64;                   // arrays and objects inside each other
    size_t maxBytes = size_t(64) << 20;  // the whole text
};

// A text that is not one clean JSON value. what() is one short line: where (the line and
// the path of keys and indices, like "objects[2].position[0]") and what is wrong.
class JsonReadError : public std::runtime_error {
  public:
    JsonReadError(const std::string& reason, int line, std::string path, std::string named,
                  std::string key, bool syntax = false)
        : std::runtime_error((path.empty() || syntax ? "" : "at " + path + ": ") + reason),
          syntax(syntax),
          reason(reason),
          line(line),
          path(std::move(path)),
          named(std::move(named)),
          key(std::move(key)) {}
    bool syntax;         // not JSON at all (the reason then gives line and column)
    std::string reason;  // what is wrong, without the place
    int line;            // 1-based line of the fault; 0 when only the path is known
    std::string path;    // "" at the top
    std::string named;   // the "name"s of the enclosing objects that have one, joined by '/'
    std::string key;     // the innermost key, "" when none
};

// Parses `text` strictly: besides the grammar, a key given twice in one object, nesting
// beyond the limit, a number beyond the range of a double and a text over the size limit are
// faults (the plain parser would let the last key win or fail with no place named).
nlohmann::json ReadJson(std::string_view text, const JsonLimits& limits = {});

// A short, printable piece of a value or text for an error message: at most about `max`
// bytes, bad UTF-8 replaced, "..." where it was cut.
std::string Excerpt(const nlohmann::json& value, size_t max = 40);
std::string Excerpt(std::string_view text, size_t max = 40);

}  // namespace apex
