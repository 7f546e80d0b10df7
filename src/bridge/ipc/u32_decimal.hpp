#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace questry::bridge {

// Callback, channel and data ids as text: decimal digits with an optional leading "+", no
// sign, point or white space, at most 4294967295.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

}  // namespace questry::bridge
