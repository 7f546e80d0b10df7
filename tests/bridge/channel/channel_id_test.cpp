/*
 * Checks how ChannelId reads a decimal id behind a fixed prefix. Both tables run through two
 * readers: parse tells a bad prefix from a bad number, while parse_argument gives one message for
 * either and quotes the text.
 */
#include "bridge/channel/channel_id.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

// The last row is the largest value 32 bits hold, and one leading plus is accepted.
TEST(ChannelId, ReadsTheIdAfterThePrefix) {
  const std::pair<std::string_view, std::uint32_t> cases[] = {
      {"__CHANNEL__:0", 0}, {"__CHANNEL__:+7", 7}, {"__CHANNEL__:4294967295", 4294967295u}};
  for (const auto& [text, id] : cases) {
    EXPECT_EQ(ChannelId::parse_argument(text), ChannelId{id}) << text;
    EXPECT_EQ(ChannelId::parse(text), ChannelId{id}) << text;
  }
}

// The prefix must match in case and include the colon. 4294967296 is one past the range and must
// be refused, not wrapped to 0.
TEST(ChannelId, RefusesOtherTextWithTheReadersMessages) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "invalid channel string"},
      {"__CHANNEL__", "invalid channel string"},
      {"__channel__:7", "invalid channel string"},
      {"7", "invalid channel string"},
      {"__CHANNEL__:", "invalid channel ID"},
      {"__CHANNEL__:+", "invalid channel ID"},
      {"__CHANNEL__:-1", "invalid channel ID"},
      {"__CHANNEL__:1.5", "invalid channel ID"},
      {"__CHANNEL__:7 ", "invalid channel ID"},
      {"__CHANNEL__:4294967296", "invalid channel ID"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(ChannelId::parse(text).error().message, message) << text;
    EXPECT_EQ(ChannelId::parse_argument(text).error().message,
              "invalid channel value `" + std::string(text) + "`, expected a string in the `__CHANNEL__:ID` format");
  }
}

}  // namespace
}  // namespace questry::bridge
