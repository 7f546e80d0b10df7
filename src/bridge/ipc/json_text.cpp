#include "bridge/ipc/json_text.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view too_deep = "JSON nested deeper than 512 levels";

// Counts brackets outside strings; the reader itself is not consulted, since what must not
// happen is building (and later copying) a value that deep.
bool nested_deeper_than_limit(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > json_depth_limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

Result<nlohmann::json> parse_json(std::string_view text) {
  if (nested_deeper_than_limit(text)) return fail(std::string(too_deep));
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    // Not only syntax errors: a number too large for a double ("1e400") is an out_of_range.
    return fail(error.what());
  }
}

}  // namespace questry::bridge
