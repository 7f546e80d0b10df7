/*
 * Tests the gate that decides whether a page may run a command. Each gate row goes through two
 * steps: classify_origin turns the page URL into a local or remote origin, then authorize checks
 * the command and window label against the built-in capabilities. Command names are split by
 * split_command, which is tested first. A refusal is an error with a fixed message; a pass may
 * carry the grants that allowed it.
 */
#include "bridge/acl/authorize.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace questry::bridge::acl {
namespace {

// Only the exact lowercase "plugin:" prefix marks a plugin command; any other text is an
// application command whose whole text is the name. A second bar ends the command, so
// "inner_size|x" yields "inner_size", and a missing bar leaves the command part empty.
TEST(AclCommandName, SplitsPluginCommandsAtTheBar) {
  struct Case {
    std::string_view name;
    CommandName expected;
  };
  const Case cases[] = {
      {"plugin:window|inner_size", {true, "window", "inner_size"}},
      {"plugin:window|inner_size|x", {true, "window", "inner_size"}},
      {"plugin:window", {true, "window", ""}},
      {"plugin:", {true, "", ""}},
      {"plugin:|x", {true, "", "x"}},
      {"Plugin:window|inner_size", {false, "", "Plugin:window|inner_size"}},
      {"plugin", {false, "", "plugin"}},
      {"greet", {false, "", "greet"}},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(split_command(name), expected) << name;
}

// Passing with 0 grants and being refused are different outcomes. "greet" from a local page passes
// with 0, because application commands are not checked against the built-in set, yet the same
// command from the dashboard is refused. The fetch command of __BRIDGE_CHANNEL__ passes with 0
// from both. "plugin:window|inner_size|x" is refused even though it splits into a granted plugin
// and command.
TEST(AclAuthorize, TheGateDecidesEveryEdgeCaseOfTheBuiltInSet) {
  const auto capabilities = CapabilitySet::built_in();
  ASSERT_TRUE(capabilities);
  ProtocolRegistry protocols;
  // What the shell registers: the ipc scheme serves no page and is never local.
  protocols.add("questry");
  constexpr auto custom = shell::OriginForm::CustomScheme;
  constexpr auto subdomain = shell::OriginForm::LocalhostSubdomain;
  constexpr std::string_view local = "questry://localhost/index.html";
  constexpr std::string_view dashboard = "https://app.varnelquestry.com/dashboard";
  struct Case {
    std::string_view url;
    std::string_view window;
    std::string_view command;
    // Grants handed on when the gate passes; nullopt when it refuses.
    std::optional<std::size_t> grants;
    shell::OriginForm form = custom;
  };
  const Case cases[] = {
      {local, "main", "plugin:window|inner_size", 1},
      {local, "Main", "plugin:window|inner_size", std::nullopt},
      {dashboard, "main", "plugin:window|inner_size", std::nullopt},
      {dashboard, "main", "plugin:event|listen", std::nullopt},
      {dashboard, "main", "plugin:__BRIDGE_CHANNEL__|fetch", 0},
      {local, "main", "plugin:__BRIDGE_CHANNEL__|fetch", 0},
      {local, "main", "plugin:opener|open_url", std::nullopt},
      {dashboard, "main", "plugin:opener|open_url", std::nullopt},
      {local, "main", "plugin:window-state|save_window_state", std::nullopt},
      {dashboard, "main", "plugin:window-state|save_window_state", std::nullopt},
      {local, "main", "plugin:window|set_title", std::nullopt},
      {dashboard, "main", "plugin:window|set_title", std::nullopt},
      {local, "main", "plugin:webview|create_webview_window", std::nullopt},
      {dashboard, "main", "plugin:webview|create_webview_window", std::nullopt},
      {local, "main", "plugin:tray|new", 1},
      {local, "main", "plugin:tray|set_tooltip", 1},
      {dashboard, "main", "plugin:tray|set_tooltip", std::nullopt},
      {local, "main", "greet", 0},
      {dashboard, "main", "greet", std::nullopt},
      {local, "main", "plugin:window", std::nullopt},
      {dashboard, "main", "plugin:window", std::nullopt},
      {local, "main", "plugin:window|inner_size|x", std::nullopt},
      {dashboard, "main", "plugin:window|inner_size|x", std::nullopt},
      {local, "main", "Plugin:window|inner_size", 0},
      {dashboard, "main", "Plugin:window|inner_size", std::nullopt},
      {"ipc://localhost/", "main", "plugin:window|inner_size", std::nullopt},
      {"http://questry.localhost/", "main", "plugin:window|inner_size", std::nullopt},
      {"http://questry.localhost/", "main", "plugin:window|inner_size", 1, subdomain},
      {"https://ipc.localhost/", "main", "plugin:window|inner_size", std::nullopt, subdomain},
      {"ftp://ipc.localhost/", "main", "plugin:window|inner_size", std::nullopt, subdomain},
      {"http://nosuch.localhost/", "main", "plugin:window|inner_size", std::nullopt, subdomain},
      {"http://nosuch.localhost/", "main", "greet", std::nullopt, subdomain},
      {dashboard, "main", "plugin:window|inner_size", std::nullopt, subdomain},
  };
  for (const auto& [url, window, command, grants, form] : cases) {
    const auto origin = classify_origin(url, protocols, form);
    // The window label also serves as the webview label, so a row cannot tell which of the two
    // matched.
    const auto decision = authorize(*capabilities, command, window, window, origin);
    const std::string context = std::string(command) + " from " + std::string(url) + " in " + std::string(window);
    if (!grants) {
      // Asserting here stops the test before error() is read from a decision that passed, which
      // has no error to read.
      ASSERT_FALSE(decision) << context;
      EXPECT_EQ(decision.error().message, "Command " + std::string(command) + " not allowed by ACL") << context;
    } else {
      ASSERT_TRUE(decision) << context << ": " << decision.error().message;
      // The passed decision holds an optional list, so a missing list and an empty one both count
      // as 0 here.
      EXPECT_EQ(decision->value_or(std::vector<CommandGrant>{}).size(), *grants) << context;
    }
  }
}

// The same local "greet" that passes in the table above is refused once app_acl is set, because
// application commands are then checked too and the built-in set has no grant for it.
TEST(AclAuthorize, AnApplicationManifestSubjectsLocalAppCommandsToTheCheck) {
  auto capabilities = CapabilitySet::built_in();
  ASSERT_TRUE(capabilities);
  capabilities->app_acl = true;
  const auto decision = authorize(*capabilities, "greet", "main", "main", PageOrigin::local());
  ASSERT_FALSE(decision);
  EXPECT_EQ(decision.error().message, "Command greet not allowed by ACL");
}

}  // namespace
}  // namespace questry::bridge::acl
