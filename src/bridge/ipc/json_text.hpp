#pragma once
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace questry::bridge {

// Far deeper than any call's arguments; values are copied and freed recursively, so a page's
// 100,000 nested arrays would otherwise overflow the stack of whichever thread held them.
inline constexpr std::size_t json_depth_limit = 512;

// The parsed value, or the JSON reader's own message; text nested deeper than the limit is
// refused unread.
Result<nlohmann::json> parse_json(std::string_view text);

}  // namespace questry::bridge
