/*
 * Checks which texts a compiled glob matches and which patterns do not compile. Patterns are
 * compiled without options; these go to each matches() call, so the separator and leading-dot
 * rules belong to the match and not to the pattern. Most of the work is one table of URL and path
 * cases, followed by a test of cost on a long text and one of error messages.
 */
#include "plugins/opener/glob_pattern.hpp"

#include <gtest/gtest.h>

namespace questry::plugins::opener {
namespace {

// With literal_separator off a wildcard may take a `/`, as the URL cases need. With it on, a `/`
// has to be written out in the pattern unless `**` covers it.
constexpr GlobOptions url_rules{.literal_separator = false, .literal_leading_dot = false};
constexpr GlobOptions path_rules{.literal_separator = true, .literal_leading_dot = false};
constexpr GlobOptions hidden_literal{.literal_separator = true, .literal_leading_dot = true};

struct Case {
  const char* pattern;
  const char* text;
  GlobOptions options;
  bool matches;
};

TEST(GlobPattern, MatchesTheWholeTextByTheRulesItIsGiven) {
  const Case cases[] = {
      // URLs: a star crosses "/", case counts, the whole text must match.
      {"https://*", "https://example.com/a/b?q=1&r=/x#top", url_rules, true},
      {"https://*", "HTTPS://example.com/", url_rules, false},
      {"https://*", "http://example.com/", url_rules, false},
      {"https://example.com", "https://example.com/", url_rules, false},
      {"https://*.example.com/*", "https://evil.com/.example.com/", url_rules, true},
      {"mailto:*", "mailto:", url_rules, true},
      {"https://?.example.com/", "https://a.example.com/", url_rules, true},
      {"https://?.example.com/", "https://ab.example.com/", url_rules, false},
      {"tel:[0-9]*", "tel:5551234", url_rules, true},
      {"tel:[0-9]*", "tel:+5551234", url_rules, false},
      {"tel:[!+]*", "tel:+5551234", url_rules, false},
      {"a[]]b", "a]b", url_rules, true},
      {"https://*/.well-known", "https://x/.well-known", url_rules, true},
      // Paths: wildcards stay inside one component.
      {"/home/u/*", "/home/u/notes.txt", path_rules, true},
      {"/home/u/*", "/home/u/docs/notes.txt", path_rules, false},
      {"/home/u/?", "/home/u//", path_rules, false},
      {"/home/u[/]x", "/home/u/x", path_rules, false},
      {"/home/*/notes.txt", "/home/u/notes.txt", path_rules, true},
      {"/home/u/**", "/home/u/docs/deep/notes.txt", path_rules, true},
      {"/home/u/**", "/home/u/", path_rules, true},
      {"/home/**/notes.txt", "/home/notes.txt", path_rules, true},
      {"/home/**/notes.txt", "/home/a/b/notes.txt", path_rules, true},
      {"/home/**/notes.txt", "/home/a/b/notes.md", path_rules, false},
      {"**", "/anything/at/all", path_rules, true},
      // A leading dot is literal only when asked for.
      {"/home/u/*", "/home/u/.ssh", path_rules, true},
      {"/home/u/*", "/home/u/.ssh", hidden_literal, false},
      {"/home/u/.*", "/home/u/.ssh", hidden_literal, true},
      {"/home/u/?ssh", "/home/u/.ssh", hidden_literal, false},
      {"/home/u/[.]ssh", "/home/u/.ssh", hidden_literal, false},
      {"/home/u/**", "/home/u/.ssh/id", hidden_literal, false},
      {"/home/u/**", "/home/u/keys/id.pub", hidden_literal, true},
      {"/home/u/*.txt", "/home/u/a.b.txt", hidden_literal, true},
  };
  for (const Case& c : cases) {
    const auto pattern = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error().message;
    EXPECT_EQ(pattern->matches(c.text, c.options), c.matches) << c.pattern << " against " << c.text;
  }
}

TEST(GlobPattern, ALongTextWithManyStarsIsMatchedWithoutBlowingUp) {
  // The first text has no b, so a matcher that tried each way of sharing 200000 letters among six
  // stars would not finish in usable time. Adding the b makes it match, so the refusal came from
  // the missing letter and not from the length.
  const auto pattern = GlobPattern::compile("https://*a*a*a*a*a*b");
  ASSERT_TRUE(pattern);
  const std::string text = "https://" + std::string(200000, 'a');
  EXPECT_FALSE(pattern->matches(text, url_rules));
  EXPECT_TRUE(pattern->matches(text + "b", url_rules));
}

TEST(GlobPattern, RefusesAnUnclosedSetOrABackwardsRange) {
  // The first pattern ends while its set is still open. In the second, z sorts after a, so the
  // range could hold nothing.
  EXPECT_EQ(GlobPattern::compile("https://[a-").error().message, "invalid glob pattern `https://[a-`: unclosed [");
  EXPECT_EQ(GlobPattern::compile("/x/[z-a]").error().message, "invalid glob pattern `/x/[z-a]`: backwards range z-a");
}

}  // namespace
}  // namespace questry::plugins::opener
