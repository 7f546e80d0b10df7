/*
 * Tests the capability data behind the gate and the lookup over it. The first three tests read the
 * built-in set: its manifests, the commands named by each permission, and the grants resolved from
 * the default bundles. They support one another, since the resolved grants per plugin equal the
 * bundle sizes in the manifest table. The last test builds a small set by hand to check how
 * labels, origins and denies combine in lookup_grants.
 */
#include "bridge/acl/capability_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace questry::bridge::acl {
namespace {

// On failure this records the error message and returns an empty set, so the calling test goes on
// and fails on its own checks instead of reading a missing value.
CapabilitySet built_in_set() {
  auto set = CapabilitySet::built_in();
  EXPECT_TRUE(set) << (set ? "" : set.error().message);
  return set ? std::move(*set) : CapabilitySet{};
}

// Permission identifiers use dashes where command names use underscores: "inner_size" becomes
// "inner-size". The parameter is taken by value, so the caller's name is left as it was.
std::string dashed(std::string command) {
  std::ranges::replace(command, '_', '-');
  return command;
}

// The "core" manifest defines no permissions of its own; its default bundle names the default
// bundles of nine other manifests, in the order compared below. Adding a command or changing a
// bundle means updating these counts.
TEST(CapabilitySet, BuiltInManifestsFollowTheTable) {
  const CapabilitySet set = built_in_set();
  struct Row {
    std::string key;
    std::size_t permissions;
    std::size_t default_bundle;
  };
  const std::vector<Row> expected = {
      {"core", 0, 9},         {"core:app", 30, 8},  {"core:event", 8, 4},     {"core:image", 10, 5},
      {"core:menu", 44, 22},  {"core:path", 16, 8}, {"core:resources", 2, 1}, {"core:tray", 24, 12},
      {"core:webview", 36, 4}, {"core:window", 156, 28}, {"opener", 7, 3},    {"window-state", 6, 3},
  };
  std::vector<Row> actual;
  for (const auto& [key, manifest] : set.manifests) {
    // An assertion, because the default bundle is dereferenced on the next line.
    ASSERT_TRUE(manifest.default_bundle) << key;
    actual.push_back({key, manifest.permissions.size(), manifest.default_bundle->permissions.size()});
    EXPECT_EQ(manifest.default_bundle->identifier, "default");
    EXPECT_TRUE(manifest.bundles.empty());
    EXPECT_FALSE(manifest.scope_schema);
  }
  // The rows are compared by index, so the sizes must agree first. The expected rows must also
  // stay in the order in which the manifests are iterated.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].key, expected[i].key);
    EXPECT_EQ(actual[i].permissions, expected[i].permissions) << expected[i].key;
    EXPECT_EQ(actual[i].default_bundle, expected[i].default_bundle) << expected[i].key;
  }
  EXPECT_EQ(set.manifests.at("core").default_bundle->permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(set.manifests.at("opener").default_bundle->permissions,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
}

TEST(CapabilitySet, EveryPermissionAllowsOrDeniesTheCommandItIsNamedAfter) {
  const CapabilitySet set = built_in_set();
  for (const auto& [key, manifest] : set.manifests) {
    for (const auto& [identifier, permission] : manifest.permissions) {
      EXPECT_EQ(permission.identifier, identifier);
      EXPECT_FALSE(permission.platforms || permission.version || permission.description) << identifier;
      // This permission names no command and carries only a URL scope, so the naming rule does not
      // apply; it is checked after the loop.
      if (key == "opener" && identifier == "allow-default-urls") continue;
      // Picks the list that the prefix says should be filled, and the opposite one, which must be
      // empty. An identifier without "allow-" is treated as a deny.
      const auto& commands = identifier.starts_with("allow-") ? permission.allow_commands : permission.deny_commands;
      const auto& others = identifier.starts_with("allow-") ? permission.deny_commands : permission.allow_commands;
      // Must hold before front() is called below, which needs a non-empty list.
      ASSERT_EQ(commands.size(), 1u) << key << ":" << identifier;
      EXPECT_TRUE(others.empty()) << key << ":" << identifier;
      // Cuts at the first dash only: "allow-inner-size" leaves "inner-size", which equals the
      // dashed form of "inner_size".
      EXPECT_EQ(identifier.substr(identifier.find('-') + 1), dashed(commands.front())) << key;
      EXPECT_TRUE(permission.scope.allow.empty() && permission.scope.deny.empty()) << identifier;
    }
  }
  const PermissionDef& urls = set.manifests.at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.allow_commands.empty() && urls.deny_commands.empty() && urls.scope.deny.empty());
  EXPECT_EQ(urls.scope.allow, (std::vector<ScopeValue>{{{"url", "mailto:*"}}, {{"url", "tel:*"}},
                                                       {{"url", "http://*"}}, {{"url", "https://*"}}}));
}

// The total is the sum of the per-plugin counts: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28 = 92.
// Neither opener nor window-state appears, so their manifests exist but grant nothing here, which
// is why the gate refuses their commands.
TEST(CapabilitySet, BuiltInGrantsTheCoreDefaultCommandsToLocalPagesInMain) {
  const CapabilitySet set = built_in_set();
  EXPECT_EQ(set.allowed.size(), 92u);
  std::map<std::string, int> per_plugin;
  for (const auto& [command, grants] : set.allowed) {
    ASSERT_TRUE(command.starts_with("plugin:") && command.find('|') != std::string::npos) << command;
    // The prefix "plugin:" is 7 characters long. In "plugin:window|inner_size" the bar is at index
    // 13, so 13 - 7 = 6 characters give "window".
    const std::string plugin = command.substr(7, command.find('|') - 7);
    ++per_plugin[plugin];
    // Granted by the allow- permission of its own core manifest.
    const std::string name = command.substr(command.find('|') + 1);
    // at() throws when the manifest or permission is missing, so a grant without a matching core
    // permission fails the test.
    const auto& permission = set.manifests.at("core:" + plugin).permissions.at("allow-" + dashed(name));
    EXPECT_EQ(permission.allow_commands, std::vector{name});

    ASSERT_EQ(grants.size(), 1u) << command;
    const CommandGrant& grant = grants.front();
    EXPECT_TRUE(grant.context.is_local()) << command;
    ASSERT_EQ(grant.windows.size(), 1u) << command;
    EXPECT_EQ(grant.windows.front().text(), "main");
    EXPECT_TRUE(grant.webviews.empty());
    EXPECT_FALSE(grant.scope_key);
  }
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22}, {"path", 8},
                                                    {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 28}}));
  EXPECT_TRUE(set.denied.empty() && set.grant_scopes.empty() && set.plugin_scopes.empty());
  EXPECT_FALSE(set.app_acl);
}

// A grant applies when its window or its webview pattern matches, so "tool-a" with "panel1" finds
// both grants, in the order they were stored. A deny ignores labels: the one for "blocked" names
// the window "nowhere" and still blocks "tool-a", because its context fits the local page.
TEST(CapabilitySet, LookupAppliesDeniesOnContextAndAllowsOnLabels) {
  // value() throws if the pattern does not compile, so a mistyped pattern ends the test instead of
  // matching nothing.
  const auto pattern = [](std::string_view text) { return LabelPattern::compile(text).value(); };
  CapabilitySet set;
  CommandGrant by_window;
  by_window.windows = {pattern("tool-*")};
  CommandGrant by_webview;
  by_webview.webviews = {pattern("panel?")};
  // The key serves as a tag here: the expected lists use 7 for this grant and nullopt for the
  // window grant.
  by_webview.scope_key = 7;
  CommandGrant remote_grant;
  remote_grant.context = GrantContext::remote("https://*");
  remote_grant.windows = {pattern("*")};
  set.allowed["run"] = {by_window, by_webview, remote_grant};
  set.allowed["blocked"] = {by_window};
  CommandGrant deny_elsewhere;
  deny_elsewhere.windows = {pattern("nowhere")};
  set.denied["blocked"] = {deny_elsewhere};

  // A moved set keeps its rules.
  const CapabilitySet moved = std::move(set);
  const auto local = PageOrigin::local();
  struct Case {
    std::string_view command, window, webview;
    std::vector<std::optional<std::uint64_t>> scope_keys;  // of the grants found; empty for none
  };
  const Case cases[] = {
      {"run", "tool-a", "x", {std::nullopt}},
      {"run", "x", "panel1", {7}},
      {"run", "tool-a", "panel1", {std::nullopt, 7}},
      {"run", "x", "panel12", {}},
      {"blocked", "tool-a", "tool-a", {}},
      {"missing", "tool-a", "tool-a", {}},
  };
  for (const auto& [command, window, webview, scope_keys] : cases) {
    const auto grants = moved.lookup_grants(command, window, webview, local);
    std::vector<std::optional<std::uint64_t>> found;
    for (const auto& grant : grants.value_or(std::vector<CommandGrant>{})) found.push_back(grant.scope_key);
    // When nothing applies, the lookup must return no value, not an empty list. The comparison of
    // found keys alone would not notice the difference.
    EXPECT_EQ(grants.has_value(), !scope_keys.empty()) << command << " " << window << " " << webview;
    EXPECT_EQ(found, scope_keys) << command << " " << window << " " << webview;
  }
  // No URL-pattern engine: remote grants admit no remote page.
  EXPECT_FALSE(moved.lookup_grants("run", "tool-a", "x", PageOrigin::remote("https://example.com/")));
}

}  // namespace
}  // namespace questry::bridge::acl
