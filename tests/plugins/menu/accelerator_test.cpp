/*
 * Runs accelerator texts through parse_accelerator, one table that must parse and one that must
 * fail. Successes are compared as whole MenuAccelerator values, failures by their exact message.
 * Rows are independent, as the parser gets the text alone.
 */
#include "plugins/menu/accelerator.hpp"

#include <gtest/gtest.h>

namespace questry::plugins::menu {
namespace {

using shell::MenuAccelerator;

TEST(MenuAccelerator, ReadsModifiersAndKeysInAnyCase) {
  struct Case {
    std::string_view text;
    MenuAccelerator expected;
  };
  // Fields a row leaves out keep their defaults, so the comparison also catches a modifier set by
  // mistake. In `Ctrl++` the first plus separates and the second is the key `plus`.
  const Case cases[] = {
      {"CmdOrCtrl+Shift+S", {.control = true, .shift = true, .key = "s"}},
      {"alt+f4", {.alt = true, .key = "F4"}},
      {"Super+F24", {.super = true, .key = "F24"}},
      {"Ctrl+PageDown", {.control = true, .key = "Page_Down"}},
      {"Ctrl++", {.control = true, .key = "plus"}},
      {"Shift+-", {.shift = true, .key = "minus"}},
      {"Option+Enter", {.alt = true, .key = "Return"}},
      {"7", {.key = "7"}},
  };
  for (const auto& [text, expected] : cases) {
    const auto parsed = parse_accelerator(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, expected) << text;
  }
}

TEST(MenuAccelerator, NamesWhatIsWrong) {
  // F25 and F0 fall just outside the accepted function keys; F24 still parses above.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "invalid accelerator ``: no key"},
      {"Ctrl+", "invalid accelerator `Ctrl+`: no key"},
      {"Hyper+A", "invalid accelerator `Hyper+A`: unknown modifier `Hyper`"},
      {"Ctrl+Banana", "invalid accelerator `Ctrl+Banana`: unknown key `Banana`"},
      {"F25", "invalid accelerator `F25`: unknown key `F25`"},
      {"Ctrl+F0", "invalid accelerator `Ctrl+F0`: unknown key `F0`"},
  };
  for (const auto& [text, message] : cases) {
    const auto parsed = parse_accelerator(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().message, message);
  }
}

}  // namespace
}  // namespace questry::plugins::menu
