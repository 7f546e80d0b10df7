#pragma once
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/result.hpp"

namespace questry::bridge {

// The parsed value, or the JSON reader's own message.
Result<nlohmann::json> parse_json(std::string_view text);

}  // namespace questry::bridge
