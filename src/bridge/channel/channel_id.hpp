#pragma once
// The page's name for a channel: "__CHANNEL__:" and the id of a callback it registered.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace questry::bridge {

struct ChannelId {
  std::uint32_t value = 0;

  // As a value inside a larger argument: "invalid channel string" without the prefix,
  // "invalid channel ID" for a bad number.
  static Result<ChannelId> parse(std::string_view text);
  // As a command argument of its own, with the one text a page gets for either fault.
  static Result<ChannelId> parse_argument(std::string_view text);

  bool operator==(const ChannelId&) const = default;
};

// Lets argument structures hold channel ids; a bad id throws std::invalid_argument with the
// text of ChannelId::parse, which argument decoding reports like the JSON reader's own.
void from_json(const nlohmann::json& json, ChannelId& id);

}  // namespace questry::bridge
