/*
 * Checks the scripts that a Channel and the single-response path evaluate in a page. Small bodies
 * are written straight into a runCallback script; larger ones are parked in the page's queue and
 * the script fetches them by data id. A Channel numbers its messages from 0 and, once its last
 * copy is gone, sends an end message with the next index, while a response carries no index.
 */
#include "bridge/channel/channel.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "bridge/channel/recording_page.hpp"
#include "bridge/channel/response_channel.hpp"

namespace questry::bridge {
namespace {

// The script expected for a parked body. The argument is the expression passed to callback 9:
// plain value for a response, or value wrapped with its index for a channel.
std::string fetch_script(std::string_view data_id, std::string_view argument) {
  return "__BRIDGE_INTERNALS__.invoke('plugin:__BRIDGE_CHANNEL__|fetch', null, { headers: { 'Bridge-Channel-Id': '" +
         std::string(data_id) + "' } }).then((value) => __BRIDGE_INTERNALS__.runCallback(9, " +
         std::string(argument) + ")).catch(console.error)";
}

// A JSON string of exactly `size` bytes.
std::string json_of_size(std::size_t size) { return "\"" + std::string(size - 2, 'j') + "\""; }

TEST(Channel, WritesEachFormOfDelivery) {
  RecordingPage page;
  {
    // The block destroys the channel, so its end message is recorded before the responses that
    // follow.
    const Channel channel(9, page.link());
    channel.send(ChannelBody::json(R"({"a":1})"));
    // The explicit length keeps the leading zero byte, which would otherwise end the string; the
    // three bytes appear as 0, 104 and 255.
    channel.send(ChannelBody::bytes(std::string("\x00h\xff", 3)));
    // This body is the third message but the first one parked, so it gets index 2 and data id 0.
    channel.send(ChannelBody::json(json_of_size(8192)));
  }
  send_on_response_channel(page.link(), 9, ChannelBody::json(R"({"a":1})"));
  send_on_response_channel(page.link(), 9, ChannelBody::bytes("hi"));
  send_on_response_channel(page.link(), 9, ChannelBody::bytes(std::string(1024, 'b')));
  EXPECT_EQ(page.scripts(), (std::vector<std::string>{
                                R"(__BRIDGE_INTERNALS__.runCallback(9, { message: {"a":1}, index: 0 }))",
                                "__BRIDGE_INTERNALS__.runCallback(9, { message: new Uint8Array([0,104,255]).buffer, index: 1 })",
                                fetch_script("0", "{ message: value, index: 2 }"),
                                "__BRIDGE_INTERNALS__.runCallback(9, { end: true, index: 3 })",
                                R"(__BRIDGE_INTERNALS__.runCallback(9, {"a":1}))",
                                "__BRIDGE_INTERNALS__.runCallback(9, new Uint8Array([104,105]).buffer)",
                                fetch_script("1", "value"),
                            }));
}

// JSON is parked from 8192 bytes and raw bytes from 1024; each pair of rows sits one byte either
// side of its limit.
TEST(Channel, ParksBodiesFromTheThresholdOn) {
  const struct {
    ChannelBody body;
    bool parked;
  } cases[] = {
      {ChannelBody::json(json_of_size(8191)), false},
      {ChannelBody::json(json_of_size(8192)), true},
      {ChannelBody::bytes(std::string(1023, 'b')), false},
      {ChannelBody::bytes(std::string(1024, 'b')), true},
  };
  for (const auto& [body, parked] : cases) {
    // A fresh page for each send means that a parked body has data id 0. Only the first script is
    // examined, because the temporary Channel adds its end message after it.
    const auto sent_by = [&](const std::function<void(const PageLink&)>& send) {
      RecordingPage page;
      send(page.link());
      EXPECT_EQ(page.scripts().front().starts_with("__BRIDGE_INTERNALS__.invoke("), parked) << body.data.size();
      const auto stored = page.queue.take(0, page.document);
      EXPECT_EQ(stored.has_value(), parked) << body.data.size();
      if (stored) {
        EXPECT_EQ(*stored, body);
      }
    };
    sent_by([&](const PageLink& link) { Channel(9, link).send(body); });
    sent_by([&](const PageLink& link) { send_on_response_channel(link, 9, body); });
  }
}

TEST(Channel, EndsWhenTheLastCopyGoesWithTheNumberOfMessagesSent) {
  RecordingPage page;
  { const Channel unused(4, page.link()); }
  EXPECT_EQ(page.scripts(), std::vector<std::string>{"__BRIDGE_INTERNALS__.runCallback(4, { end: true, index: 0 })"});

  RecordingPage shared_page;
  // The optional lets the test destroy the original at a chosen point, after the copy has gone.
  std::optional<Channel> original(std::in_place, 5, shared_page.link());
  {
    const Channel copy = *original;
    copy.send(ChannelBody::json("1"));
    original->send(ChannelBody::json("2"));
  }
  // Losing the copy adds no script while the original lives. Both share one count, so the messages
  // took 0 and 1 and the end takes 2.
  EXPECT_EQ(shared_page.scripts().size(), 2u);
  original.reset();
  EXPECT_EQ(shared_page.scripts().back(), "__BRIDGE_INTERNALS__.runCallback(5, { end: true, index: 2 })");
}

TEST(Channel, ConcurrentSendsGetDistinctIndexesAndDataIds) {
  RecordingPage page;
  constexpr int threads = 4;
  constexpr int sends = 50;
  {
    const Channel channel(1, page.link());
    // Declared after the channel, so the threads are joined before the channel is destroyed and
    // its end message comes last.
    std::vector<std::jthread> senders;
    for (int t = 0; t < threads; ++t) {
      senders.emplace_back([&channel, t] {
        for (int i = 0; i < sends; ++i) {
          channel.send(t % 2 ? ChannelBody::json("0") : ChannelBody::bytes(std::string(1024, 'b')));
        }
      });
    }
  }
  std::set<std::string> indexes;
  for (const auto& script : page.scripts()) {
    const auto at = script.rfind("index: ");
    // Skips the seven characters of the label and keeps the digits after it, so "index: 42 }"
    // yields "42".
    indexes.insert(script.substr(at + 7, script.find_first_not_of("0123456789", at + 7) - at - 7));
  }
  // 4 threads of 50 sends make 200 messages, and the end message adds one more index.
  EXPECT_EQ(indexes.size(), static_cast<std::size_t>(threads * sends + 1));
  EXPECT_EQ(page.scripts().back(), "__BRIDGE_INTERNALS__.runCallback(1, { end: true, index: 200 })");
  // Only the two even-numbered threads send bodies large enough to park, which makes 100 of them
  // with data ids 0 to 99; id 100 must not exist.
  for (std::uint32_t data_id = 0; data_id < threads / 2 * sends; ++data_id) EXPECT_TRUE(page.queue.take(data_id, page.document));
  EXPECT_FALSE(page.queue.take(threads / 2 * sends, page.document));
}

}  // namespace
}  // namespace questry::bridge
