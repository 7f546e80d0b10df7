/*
 * Checks how a ScopeCache turns the JSON scope values of a capability set into typed allow and
 * deny lists. The fixture fills one set with three numbered grant scopes and one plugin entry;
 * each test builds its own caches over it and asks for values by grants, by plugin name or by
 * both. A value that cannot be converted must fail the request instead of being skipped.
 */
#include "bridge/acl/scope.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace questry::bridge::acl {
namespace {

struct UrlScope {
  std::string url;
  bool operator==(const UrlScope&) const = default;
};
// Scopes are only ever read.
void from_json(const nlohmann::json& json, UrlScope& scope) { json.at("url").get_to(scope.url); }

ScopeValue url(std::string_view text) { return ScopeValue{{"url", text}}; }
std::vector<UrlScope> urls(std::vector<std::string> texts) {
  std::vector<UrlScope> out;
  for (auto& text : texts) out.push_back({std::move(text)});
  return out;
}

// A grant whose key is nullopt adds no scope values of its own.
CommandGrant grant_with(std::optional<std::uint64_t> scope_key) {
  CommandGrant grant;
  grant.scope_key = scope_key;
  return grant;
}

class ScopeValuesTest : public ::testing::Test {
 protected:
  ScopeValuesTest() {
    capabilities.grant_scopes[1] = {{url("a"), url("b")}, {url("x")}};
    capabilities.grant_scopes[2] = {{url("c")}, {}};
    // The second value holds a number where from_json wants a string, so get_to throws for it
    // although the first value converts.
    capabilities.grant_scopes[3] = {{url("ok"), ScopeValue{{"url", 5}}}, {}};
    capabilities.plugin_scopes["opener"] = {{url("mailto:*")}, {url("file:*")}};
  }
  CapabilitySet capabilities;
};

TEST_F(ScopeValuesTest, ConcatenatesTheGrantsScopesInGrantOrderAndConvertsEachIdOnce) {
  std::atomic<int> conversions = 0;
  ScopeCache<UrlScope> cache(capabilities, [&](const ScopeValue& value) -> Result<UrlScope> {
    ++conversions;
    return from_scope_value<UrlScope>(value);
  });
  // Grant 2 stands before grant 1, so the expected c, a, b shows that the order of the grants
  // counts and not that of the ids.
  const std::optional<std::vector<CommandGrant>> grants{{grant_with(2), grant_with(std::nullopt), grant_with(1)}};
  for (int round = 0; round < 2; ++round) {
    const auto values = cache.grant_scope_values(grants);
    ASSERT_TRUE(values) << values.error().message;
    EXPECT_EQ(values->allow, urls({"c", "a", "b"}));
    EXPECT_EQ(values->deny, urls({"x"}));
  }
  // Grant 2 holds one value and grant 1 holds three, so 1 + 3 = 4; the second round converts
  // nothing again.
  EXPECT_EQ(conversions, 4);

  const auto none = cache.grant_scope_values(std::nullopt);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->allow.empty() && none->deny.empty());
}

TEST_F(ScopeValuesTest, PluginScopesAreEmptyForAPluginWithoutAnEntry) {
  ScopeCache<UrlScope> cache(capabilities);
  const auto opener = cache.plugin_scope_values("opener");
  ASSERT_TRUE(opener);
  EXPECT_EQ(opener->allow, urls({"mailto:*"}));
  EXPECT_EQ(opener->deny, urls({"file:*"}));
  const auto app = cache.plugin_scope_values("__app-acl__");
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->allow.empty() && app->deny.empty());
}

TEST_F(ScopeValuesTest, ACommandsScopeIsItsGrantsValuesFollowedByThePlugins) {
  ScopeCache<UrlScope> cache(capabilities);
  const auto values = cache.command_scope_values(std::vector{grant_with(2), grant_with(1)}, "opener");
  ASSERT_TRUE(values) << values.error().message;
  EXPECT_EQ(values->allow, urls({"c", "a", "b", "mailto:*"}));
  EXPECT_EQ(values->deny, urls({"x", "file:*"}));

  // One bad grant value fails the whole answer, even though the plugin's own values convert.
  const auto failed = cache.command_scope_values(std::vector{grant_with(3)}, "opener");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message.starts_with("error deserializing scope: ")) << failed.error().message;
}

TEST_F(ScopeValuesTest, AValueThatDoesNotConvertFailsTheRequestForIt) {
  ScopeCache<UrlScope> cache(capabilities);
  const auto failed = cache.grant_scope_values(std::vector{grant_with(1), grant_with(3)});
  ASSERT_FALSE(failed);
  // The text after the prefix comes from the JSON library's exception, so the throw must arrive
  // here as an error result.
  EXPECT_TRUE(failed.error().message.starts_with("error deserializing scope: [json.exception.type_error"))
      << failed.error().message;

  ScopeCache<UrlScope> strict(capabilities, [](const ScopeValue&) -> Result<UrlScope> { return fail("url must be https"); });
  EXPECT_EQ(strict.plugin_scope_values("opener").error().message, "error deserializing scope: url must be https");
  // Id 9 has no entry in the set, so the lookup fails first and its message lacks the conversion
  // prefix.
  EXPECT_EQ(strict.grant_scope_values(std::vector{grant_with(9)}).error().message, "no scope defined for id 9");
}

}  // namespace
}  // namespace questry::bridge::acl
