#include "bridge/events/event_name.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

using namespace std::string_view_literals;

TEST(EventNameTest, AcceptsUnicodeLettersAndDigitsAndFourMarksOnly) {
  struct Case {
    std::string_view name;
    bool accepted;
  };
  const Case cases[] = {
      {"", true},
      {"bridge://drag-drop", true},
      {"a-b/c:d_E9", true},
      {"ü", true},
      {"数据", true},
      {"٣", true},                 // Arabic-Indic digit three
      {"\xF0\x9D\x90\x80", true},  // U+1D400, a letter outside the first plane
      {"a b", false},
      {"a.b", false},
      {"a'b", false},
      {"a\\b", false},
      {"a\0b"sv, false},
      {"\xE2\x80\x94", false},      // em dash
      {"\xFF", false},              // not UTF-8 at all
      {"a\xC3", false},             // cut short
      {"\xC1\x81", false},          // "A" in two bytes
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    const auto checked = check_event_name(c.name);
    ASSERT_EQ(checked.has_value(), c.accepted) << testing::PrintToString(std::string(c.name));
    if (checked) {
      EXPECT_EQ(*checked, c.name);
    } else {
      EXPECT_EQ(checked.error().message,
                "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    }
  }
}

}  // namespace
}  // namespace questry::bridge
