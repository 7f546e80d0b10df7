// The members of Invoke (bridge/invoke.hpp) that are not templates.
#include <cassert>
#include <tuple>
#include <utility>

#include "bridge/invoke.hpp"
#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/text_template.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";
constexpr std::string_view bytes_payload = "command {} expected a value for key {} but the IPC call used a bytes payload";
constexpr std::string_view missing_key = "command {} missing required key {}";
constexpr std::string_view unnamed_argument = "command {} has an argument with no name with a non-optional value";
constexpr std::string_view invalid_args_text = "invalid args `{}` for command `{}`: {}";

// "plugin:<plugin>|<command>" splits at "|"; the command is the second piece, empty if none.
std::pair<std::string, std::string> split_name(std::string_view cmd) {
  if (!cmd.starts_with(plugin_prefix)) return {{}, std::string(cmd)};
  cmd.remove_prefix(plugin_prefix.size());
  const auto bar = cmd.find('|');
  if (bar == std::string_view::npos) return {std::string(cmd), {}};
  const std::string_view rest = cmd.substr(bar + 1);
  return {std::string(cmd.substr(0, bar)), std::string(rest.substr(0, rest.find('|')))};
}

}  // namespace

Invoke::Invoke(InvokeRequest request, std::string window_label, std::string webview_label, PageLink page,
               Responder responder, InvokeAccess access)
    : request_(std::move(request)),
      window_label_(std::move(window_label)),
      webview_label_(std::move(webview_label)),
      page_(std::move(page)),
      responder_(std::move(responder)),
      access_(std::move(access)) {
  std::tie(plugin_, command_) = split_name(request_.cmd);
  page_.document = PageDocument{request_.document, origin_of(request_.url)};
}

std::optional<std::string_view> Invoke::header(std::string_view name) const {
  return find_header(request_.headers, name);
}

Result<Channel> Invoke::channel_arg(std::string_view key) const {
  const auto text = arg<std::string>(key);
  if (!text) return std::unexpected(text.error());
  const auto id = ChannelId::parse_argument(*text);
  if (!id) return std::unexpected(id.error());
  return channel(*id);
}

Channel Invoke::channel(ChannelId id) const { return Channel(id.value, page_); }

void Invoke::answer(InvokeResponse response) {
  assert(responder_ && "an invoke is answered once");
  std::exchange(responder_, nullptr)(std::move(response));
  pending_.release();
}

Result<const Json*> Invoke::find_arg(std::string_view key, bool optional) const {
  if (key.empty() && !optional) return std::unexpected(invalid_args(key, fill(unnamed_argument, {command_})));
  if (std::holds_alternative<RawBody>(request_.body)) {
    return std::unexpected(invalid_args(key, fill(bytes_payload, {command_, key})));
  }
  const Json& json = std::get<Json>(request_.body);
  if (json.is_object()) {
    if (const auto found = json.find(key); found != json.end()) return &*found;
  }
  if (optional) return nullptr;
  return std::unexpected(invalid_args(key, fill(missing_key, {command_, key})));
}

Error Invoke::invalid_args(std::string_view key, std::string_view message) const {
  return Error{fill(invalid_args_text, {key, command_, message})};
}

}  // namespace questry::bridge
