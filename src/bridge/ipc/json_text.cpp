#include "bridge/ipc/json_text.hpp"

namespace questry::bridge {

Result<nlohmann::json> parse_json(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    return fail(error.what());
  }
}

}  // namespace questry::bridge
