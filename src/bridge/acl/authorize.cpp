#include "bridge/acl/authorize.hpp"

namespace questry::bridge::acl {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";
// The page fetches the data of a host channel with this; it is never access-checked.
constexpr std::string_view channel_fetch = "plugin:__BRIDGE_CHANNEL__|fetch";

}  // namespace

CommandName split_command(std::string_view name) {
  if (!name.starts_with(plugin_prefix)) return CommandName{false, {}, std::string(name)};
  std::string_view rest = name.substr(plugin_prefix.size());
  const auto bar = rest.find('|');
  const std::string_view plugin = rest.substr(0, bar);
  std::string_view command;
  if (bar != std::string_view::npos) {
    command = rest.substr(bar + 1);
    command = command.substr(0, command.find('|'));
  }
  return CommandName{true, std::string(plugin), std::string(command)};
}

Result<std::optional<std::vector<CommandGrant>>> authorize(const CapabilitySet& capabilities, std::string_view command,
                                                           std::string_view window_label,
                                                           std::string_view webview_label, const PageOrigin& origin) {
  auto grants = capabilities.lookup_grants(command, window_label, webview_label, origin);
  // Without a manifest of its own, the application's commands are open to its local pages.
  const bool checked = !origin.is_local() || capabilities.app_acl || split_command(command).is_plugin;
  if (checked && !grants && command != channel_fetch) {
    return fail("Command " + std::string(command) + " not allowed by ACL");
  }
  return grants;
}

}  // namespace questry::bridge::acl
