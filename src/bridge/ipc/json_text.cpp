#include "bridge/ipc/json_text.hpp"

namespace questry::bridge {

Result<nlohmann::json> parse_json(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    // Not only syntax errors: a number too large for a double ("1e400") is an out_of_range.
    return fail(error.what());
  }
}

}  // namespace questry::bridge
