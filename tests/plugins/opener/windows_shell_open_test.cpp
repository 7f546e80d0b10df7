/*
 * Checks the ShellExecuteParameters filled in for a default open, for exploring a folder and for
 * opening with a named program, and the quoting that keeps a target one argument.
 */
#include "plugins/opener/windows_shell_open.hpp"

#include <gtest/gtest.h>

namespace questry::plugins::opener::windows {
namespace {

TEST(WindowsShellOpen, FillsTheShellCallAsTheOpenerNeedsIt) {
  ShellExecuteParameters plain;
  plain.file = "https://example.com/a b";
  EXPECT_EQ(open_with_default_action("https://example.com/a b"), plain);
  // Only file was set on plain, so these are the struct's defaults, and by the equality above the
  // default open carries them too.
  EXPECT_EQ(plain.size, 112u);
  EXPECT_EQ(plain.mask, 0u);
  EXPECT_FALSE(plain.has_owner_window);
  EXPECT_EQ(plain.verb, std::nullopt);
  EXPECT_EQ(plain.parameters, std::nullopt);
  EXPECT_EQ(plain.directory, std::nullopt);
  EXPECT_EQ(plain.show, 1);

  const auto explore = explore_folder("C:\\Users\\u\\Docs");
  EXPECT_EQ(explore.verb, "explore");
  EXPECT_EQ(explore.file, "C:\\Users\\u\\Docs");
  EXPECT_EQ(explore.parameters, std::nullopt);

  const auto program = open_with_program("firefox.exe", "https://example.com/?q=a b");
  EXPECT_EQ(program.verb, std::nullopt);
  EXPECT_EQ(program.file, "firefox.exe");
  // The space in the URL forces quotes here, while the program name goes into file as it is.
  EXPECT_EQ(program.parameters, "\"https://example.com/?q=a b\"");
  EXPECT_EQ(program.show, 1);
}

// Each argument must come back whole from the program's command-line parser: a target can
// never become two arguments or an option.
TEST(WindowsShellOpen, QuotesTheTargetAsExactlyOneArgument) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.com/a", "https://example.com/a"},
      {"C:\\dir\\file.txt", "C:\\dir\\file.txt"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"x\" --evil \"y", "\"x\\\" --evil \\\"y\""},
      {"C:\\My Dir\\", "\"C:\\My Dir\\\\\""},
      {"a\\\\\"b c", "\"a\\\\\\\\\\\"b c\""},
      {"a\\b c", "\"a\\b c\""},
  };
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(quote_argument(argument), quoted) << argument;
}

}  // namespace
}  // namespace questry::plugins::opener::windows
