/*
 * Parses the page's channel strings into ids. Both the argument form and the JSON conversion go
 * through parse, and differ only in how they report a failure.
 */
#include "bridge/channel/channel_id.hpp"

#include <stdexcept>

#include "bridge/ipc/text_template.hpp"
#include "bridge/ipc/u32_decimal.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view prefix = "__CHANNEL__:";
constexpr std::string_view invalid_string = "invalid channel string";
constexpr std::string_view invalid_id = "invalid channel ID";
constexpr std::string_view invalid_value = "invalid channel value `{}`, expected a string in the `__CHANNEL__:ID` format";

}  // namespace

Result<ChannelId> ChannelId::parse(std::string_view text) {
  if (!text.starts_with(prefix)) return fail(std::string(invalid_string));
  const auto value = parse_u32_decimal(text.substr(prefix.size()));
  if (!value) return fail(std::string(invalid_id));
  return ChannelId{*value};
}

Result<ChannelId> ChannelId::parse_argument(std::string_view text) {
  auto id = parse(text);
  // Replaces parse's specific reason with one message quoting the whole text.
  if (!id) return fail(fill(invalid_value, {text}));
  return id;
}

void from_json(const nlohmann::json& json, ChannelId& id) {
  // A JSON value that is not a string throws the library's own type error here, before parse runs.
  // On either failure id keeps its old value.
  auto parsed = ChannelId::parse(json.get<std::string>());
  if (!parsed) throw std::invalid_argument(parsed.error().message);
  id = *parsed;
}

}  // namespace questry::bridge
