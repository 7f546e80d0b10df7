/*
 * Checks the command by which a page collects a body parked in the channel queue. Tests park
 * bodies in the page's queue, where ids count up from 0, then call the plugin with an id in a
 * header and compare the answer. Each call carries the page's own document id and origin, which
 * must match those the body was parked for.
 */
#include "bridge/channel/channel_plugin.hpp"

#include <gtest/gtest.h>

#include "bridge/channel/recording_page.hpp"
#include "bridge/invoke.hpp"

namespace questry::bridge {
namespace {

class ChannelPluginTest : public ::testing::Test {
 protected:
  // The answer of one call, or nothing when the plugin does not know the command.
  std::optional<InvokeResponse> call(std::string cmd, shell::HeaderList headers) {
    std::optional<InvokeResponse> answer;
    InvokeRequest request;
    request.cmd = std::move(cmd);
    request.headers = std::move(headers);
    request.url = page.document.origin;
    request.document = page.document.id;
    Invoke invoke(std::move(request), "main", "main", page.link(), [&](InvokeResponse response) {
      EXPECT_FALSE(answer) << "answered twice";
      answer = std::move(response);
    });
    // The answer is expected before handle returns, so its result must agree with whether the
    // callback ran.
    const bool handled = plugin.handle(invoke);
    EXPECT_EQ(handled, answer.has_value());
    return answer;
  }

  std::optional<InvokeResponse> fetch(std::string_view data_id) {
    return call("plugin:__BRIDGE_CHANNEL__|fetch", {{"bridge-channel-id", std::string(data_id)}});
  }

  // Must stay above plugin, which is constructed from this page's queue.
  RecordingPage page;
  ChannelPlugin plugin{page.queue};
};

TEST_F(ChannelPluginTest, HandsOutEachParkedBodyOnce) {
  EXPECT_EQ(plugin.name(), "__BRIDGE_CHANNEL__");
  page.queue.park(ChannelBody::json(R"({"big":true})"), page.document);
  page.queue.park(ChannelBody::bytes(std::string("\x00\x01", 2)), page.document);
  EXPECT_EQ(fetch("+1"), InvokeResponse::ok_raw(std::string("\x00\x01", 2)));
  EXPECT_EQ(fetch("0"), InvokeResponse::ok(Json{{"big", true}}));
  // A body already taken and an id that was never issued (2, below) give the same error.
  EXPECT_EQ(fetch("0"), InvokeResponse::error("data not found"));
  EXPECT_EQ(fetch("2"), InvokeResponse::error("data not found"));
}

// Each body differs from the caller in one part only, the first in origin and the second in
// document id, so either mismatch alone must be enough to refuse.
TEST_F(ChannelPluginTest, GivesParkedDataOnlyToItsOwnDocument) {
  page.queue.park(ChannelBody::json("[1]"), PageDocument{page.document.id, "https://app.varnelquestry.com"});
  page.queue.park(ChannelBody::json("[2]"), PageDocument{page.document.id + 1, page.document.origin});
  EXPECT_EQ(fetch("0"), InvokeResponse::error("data not found"));
  EXPECT_EQ(fetch("1"), InvokeResponse::error("data not found"));
}

TEST_F(ChannelPluginTest, RefusesAMissingOrMalformedId) {
  page.queue.park(ChannelBody::json("0"), page.document);
  for (std::string_view id : {"", "+", "-", "-0", "0x0", " 0", "4294967296", "\xd9\xa0"}) {
    EXPECT_EQ(fetch(id), InvokeResponse::error("missing channel id header")) << id;
  }
  EXPECT_EQ(call("plugin:__BRIDGE_CHANNEL__|fetch", {}), InvokeResponse::error("missing channel id header"));
  EXPECT_EQ(call("plugin:__BRIDGE_CHANNEL__|send", {{"Bridge-Channel-Id", "0"}}), std::nullopt);
  // The refused calls above must not have used up body 0.
  EXPECT_EQ(fetch("0"), InvokeResponse::ok(0));
}

}  // namespace
}  // namespace questry::bridge
