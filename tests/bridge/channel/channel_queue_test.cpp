#include "bridge/channel/channel_queue.hpp"

#include <atomic>
#include <thread>
#include <vector>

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

// Pages fetch from the UI thread while workers park answers: ids stay distinct and each body
// goes to exactly one of the threads that race for it.
TEST(ChannelQueue, ParksAndHandsOutEachBodyOnceAcrossThreads) {
  constexpr std::uint32_t threads = 4;
  constexpr std::uint32_t per_thread = 200;
  constexpr std::uint32_t total = threads * per_thread;
  ChannelQueue queue;
  std::vector<std::atomic<int>> parked(total);
  {
    std::vector<std::jthread> parkers;
    for (std::uint32_t t = 0; t < threads; ++t) {
      parkers.emplace_back([&] {
        for (std::uint32_t i = 0; i < per_thread; ++i) {
          const std::uint32_t id = queue.park(ChannelBody::json("0"));
          ASSERT_LT(id, total);
          ++parked[id];
        }
      });
    }
  }
  std::vector<std::atomic<int>> taken(total);
  {
    std::vector<std::jthread> takers;
    for (std::uint32_t t = 0; t < threads; ++t) {
      takers.emplace_back([&] {
        for (std::uint32_t id = 0; id < total; ++id) {
          if (queue.take(id)) ++taken[id];
        }
      });
    }
  }
  for (std::uint32_t id = 0; id < total; ++id) {
    EXPECT_EQ(parked[id], 1) << id;
    EXPECT_EQ(taken[id], 1) << id;
  }
}

}  // namespace
}  // namespace questry::bridge
