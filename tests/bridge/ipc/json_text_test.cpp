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

}  // namespace
}  // namespace questry::bridge
