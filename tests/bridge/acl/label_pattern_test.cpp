/*
 * Tests the glob patterns that capabilities use for window and webview labels. Each pattern is
 * compiled first, which either yields a matcher that keeps its source text or an error naming the
 * pattern.
 */
#include "bridge/acl/label_pattern.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace questry::bridge::acl {
namespace {

// The match must cover the whole label. A ] right after [ or [! is an ordinary member, as is a
// trailing dash. "*[0-9]?" needs the star to give characters back: on "main12" it takes "main",
// leaving 1 and 2, while "main1" has nothing left for the ?.
TEST(LabelPattern, MatchesWholeLabelsCaseSensitively) {
  struct Case {
    std::string_view pattern;
    std::string_view label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},        {"main", "Main", false},       {"main", "main2", false},
      {"main", "mai", false},        {"", "", true},                {"", "x", false},
      {"*", "", true},               {"*", "any/label:1", true},    {"m*n", "mn", true},
      {"m*n", "main", true},         {"m*n", "mainx", false},       {"*a*b", "xaxxab", true},
      {"*a*b", "xaxxa", false},      {"a**", "a", true},            {"?", "", false},
      {"?ain", "main", true},        {"?ain", "ain", false},        {"w[0-9]", "w7", true},
      {"w[0-9]", "wx", false},       {"w[!0-9]", "wx", true},       {"w[!0-9]", "w7", false},
      {"[ab-]x", "-x", true},        {"[]]", "]", true},            {"[!]]", "]", false},
      {"[!]]", "a", true},           {"[*?]", "*", true},           {"[*?]", "a", false},
      {"*[0-9]?", "main12", true},   {"*[0-9]?", "main1", false},
  };
  for (const auto& [pattern, label, matches] : cases) {
    const auto compiled = LabelPattern::compile(pattern);
    ASSERT_TRUE(compiled) << pattern;
    EXPECT_EQ(compiled->matches(label), matches) << pattern << " on " << label;
    EXPECT_EQ(compiled->text(), pattern);
  }
}

// "[]" is refused because its ] counts as a member, which leaves the bracket open.
TEST(LabelPattern, RefusesPatternsThatDoNotCompile) {
  for (const std::string_view pattern : {"[", "[!", "ma[in", "[]", "[z-a]"}) {
    const auto compiled = LabelPattern::compile(pattern);
    ASSERT_FALSE(compiled) << pattern;
    EXPECT_TRUE(compiled.error().message.ends_with("label pattern " + std::string(pattern))) << compiled.error().message;
  }
  EXPECT_EQ(LabelPattern::compile("ma[in").error().message, "unclosed [ in label pattern ma[in");
  EXPECT_EQ(LabelPattern::compile("[z-a]").error().message, "invalid range z-a in label pattern [z-a]");
}

}  // namespace
}  // namespace questry::bridge::acl
