#include "bridge/ipc/json_text.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

// Page text is read without ever throwing: each fault is a value with the reader's message.
TEST(ParseJson, RefusesMalformedTextAndNumbersOutOfRange) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a":)", "[json.exception.parse_error.101] parse error at line 1, column 6: syntax error while parsing value"},
      {"1e400", "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {R"(["cmd",-1e400])", "[json.exception.out_of_range.406] number overflow parsing '-1e400'"},
  };
  for (const auto& [text, message] : cases) {
    const auto parsed = parse_json(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_TRUE(parsed.error().message.starts_with(message)) << parsed.error().message;
  }
  EXPECT_EQ(parse_json(R"({"a":[1e308]})"), nlohmann::json::parse(R"({"a":[1e308]})"));
}

// Nesting is bounded before the reader builds anything: a page's 100,000 nested arrays would
// overflow the stack when the value is copied. Brackets inside strings are text, not nesting.
TEST(ParseJson, RefusesTextNestedPastTheLimit) {
  const auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  for (const std::string& text : {nested(json_depth_limit + 1, "[", "]"), nested(100000, "[", "]"),
                                  nested(json_depth_limit + 1, "{\"a\":", "}"), nested(100000, "[", "")}) {
    const auto parsed = parse_json(text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().message, "JSON nested deeper than 512 levels");
  }
  EXPECT_TRUE(parse_json(nested(json_depth_limit, "[", "]")));
  const std::string brackets_in_a_string = "[\"" + std::string(100000, '[') + "\\\"]\"]";
  EXPECT_TRUE(parse_json(brackets_in_a_string)) << parse_json(brackets_in_a_string).error().message;
}

}  // namespace
}  // namespace questry::bridge
