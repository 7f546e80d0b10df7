#include "bridge/ipc/message_transport.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/json_text.hpp"
#include "bridge/ipc/text_template.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view not_a_message = "expected an object or an array of 6 elements";
constexpr std::string_view missing_member = "missing member `{}`";
constexpr std::string_view not_a_string = "member `{}` must be a string";
constexpr std::string_view not_an_id = "member `{}` must be an unsigned 32-bit integer";
constexpr std::string_view not_an_object = "member `{}` must be an object";
constexpr std::string_view not_a_boolean = "member `{}` must be a boolean";
constexpr std::string_view invalid_header = "invalid header `{}` `{}`";
constexpr std::string_view json_error = "JSON error: {}";
constexpr std::string_view too_long = "message exceeds the 16 MiB limit";
static_assert(posted_message_limit == std::size_t{16} << 20, "the refusal names the limit");

constexpr std::array<std::string_view, 6> member_names{"cmd", "callback", "error", "payload", "options",
                                                       "__BRIDGE_INVOKE_KEY__"};
constexpr std::size_t options_member = 4;

// The six values by position; a missing optional member is null.
Result<std::array<Json, 6>> members(Json message) {
  std::array<Json, 6> values;
  if (message.is_array() && message.size() == values.size()) {
    for (std::size_t at = 0; at < values.size(); ++at) values[at] = std::move(message[at]);
    return values;
  }
  if (!message.is_object()) return fail(std::string(not_a_message));
  for (std::size_t at = 0; at < values.size(); ++at) {
    const auto found = message.find(member_names[at]);
    if (found != message.end()) {
      values[at] = std::move(*found);
    } else if (at != options_member) {
      return fail(fill(missing_member, {member_names[at]}));
    }
  }
  return values;
}

Result<std::string> string_member(const Json& value, std::string_view name) {
  if (!value.is_string()) return fail(fill(not_a_string, {name}));
  return value.get<std::string>();
}

Result<std::uint32_t> id_member(const Json& value, std::string_view name) {
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return fail(fill(not_an_id, {name}));
  }
  return value.get<std::uint32_t>();
}

Result<shell::HeaderList> headers_option(const Json& options) {
  const auto found = options.find("headers");
  if (found == options.end() || found->is_null()) return shell::HeaderList{};
  if (!found->is_object()) return fail(fill(not_an_object, {"headers"}));
  shell::HeaderList headers;
  for (const auto& [name, value] : found->items()) {
    auto text = string_member(value, name);
    if (!text) return std::unexpected(text.error());
    if (!is_token(name) || !is_header_value(*text)) return fail(fill(invalid_header, {name, *text}));
    headers.emplace_back(name, std::move(*text));
  }
  return headers;
}

Result<bool> blocked_option(const Json& options) {
  const auto found = options.find("customProtocolIpcBlocked");
  if (found == options.end() || found->is_null()) return false;
  if (!found->is_boolean()) return fail(fill(not_a_boolean, {"customProtocolIpcBlocked"}));
  return found->get<bool>();
}

Result<void> read_options(const Json& options, PostedMessage& message) {
  if (options.is_null()) return {};
  if (!options.is_object()) return fail(fill(not_an_object, {"options"}));
  auto headers = headers_option(options);
  if (!headers) return std::unexpected(headers.error());
  const auto blocked = blocked_option(options);
  if (!blocked) return std::unexpected(blocked.error());
  message.request.headers = std::move(*headers);
  message.custom_protocol_ipc_blocked = *blocked;
  return {};
}

constexpr std::string_view key_member_start = R"(,"__BRIDGE_INVOKE_KEY__":")";
constexpr std::string_view key_member_end = R"("})";
// Far longer than any key: the member is looked for in the text's tail only.
constexpr std::size_t key_member_longest = 256;

}  // namespace

std::string_view presented_invoke_key(std::string_view text) {
  if (!text.ends_with(key_member_end)) return {};
  const std::string_view tail = text.substr(text.size() - std::min(text.size(), key_member_longest));
  const auto start = tail.rfind(key_member_start);
  if (start == std::string_view::npos) return {};
  const auto key = tail.substr(start + key_member_start.size());
  return key.substr(0, key.size() - key_member_end.size());
}

Result<PostedMessage> parse_posted_message(std::string_view text, std::string_view page_origin) {
  if (text.size() > posted_message_limit) return fail(std::string(too_long));
  auto json = parse_json(text);
  if (!json) return std::unexpected(json.error());
  auto values = members(std::move(*json));
  if (!values) return std::unexpected(values.error());
  auto& [cmd, callback, error, payload, options, key] = *values;

  PostedMessage message;
  auto& request = message.request;
  auto cmd_text = string_member(cmd, member_names[0]);
  if (!cmd_text) return std::unexpected(cmd_text.error());
  request.cmd = std::move(*cmd_text);
  const auto callback_id = id_member(callback, member_names[1]);
  if (!callback_id) return std::unexpected(callback_id.error());
  request.callback = *callback_id;
  const auto error_id = id_member(error, member_names[2]);
  if (!error_id) return std::unexpected(error_id.error());
  request.error = *error_id;
  request.body = std::move(payload);
  if (auto read = read_options(options, message); !read) return std::unexpected(read.error());
  auto key_text = string_member(key, member_names[5]);
  if (!key_text) return std::unexpected(key_text.error());
  request.invoke_key = std::move(*key_text);
  request.url = std::string(page_origin);
  return message;
}

std::string console_error_script(std::string_view message) {
  return "console.error(" + to_json_text(Json(fill(json_error, {message}))) + ")";
}

}  // namespace questry::bridge
