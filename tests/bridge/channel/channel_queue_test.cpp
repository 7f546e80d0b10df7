#include "bridge/channel/channel_queue.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

TEST(ChannelQueue, HandsOutIdsFromZeroAndGivesEachBodyOnce) {
  ChannelQueue queue;
  EXPECT_EQ(queue.park(ChannelBody::json("[1]")), 0u);
  EXPECT_EQ(queue.park(ChannelBody::bytes("ab")), 1u);
  EXPECT_EQ(queue.take(1), ChannelBody::bytes("ab"));
  EXPECT_EQ(queue.take(1), std::nullopt);
  // A fetched id is not handed out again.
  EXPECT_EQ(queue.park(ChannelBody::json("2")), 2u);
  EXPECT_EQ(queue.take(0), ChannelBody::json("[1]"));
  EXPECT_EQ(queue.take(7), std::nullopt);
}

}  // namespace
}  // namespace questry::bridge
