#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "bridge/acl/capability_set.hpp"
#include "bridge/acl/page_origin.hpp"

namespace questry::bridge::acl {

// A command name as the dispatcher routes it. A plugin command is "plugin:<plugin>|<command>";
// any other name is the application's own command, held whole in `command`.
struct CommandName {
  bool is_plugin = false;
  std::string plugin;
  std::string command;
  bool operator==(const CommandName&) const = default;
};

CommandName split_command(std::string_view name);

// The access check of one invoke, before dispatch. Passes with the grants found (possibly
// none) or fails with "Command <name> not allowed by ACL".
Result<std::optional<std::vector<CommandGrant>>> authorize(const CapabilitySet& capabilities, std::string_view command,
                                                           std::string_view window_label,
                                                           std::string_view webview_label, const PageOrigin& origin);

}  // namespace questry::bridge::acl
