#include "bridge/channel/channel_queue.hpp"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

const std::string local = "questry://localhost";

TEST(ChannelQueue, HandsOutIdsFromZeroAndGivesEachBodyOnce) {
  ChannelQueue queue;
  EXPECT_EQ(queue.park(ChannelBody::json("[1]"), local), 0u);
  EXPECT_EQ(queue.park(ChannelBody::bytes("ab"), local), 1u);
  EXPECT_EQ(queue.take(1, local), ChannelBody::bytes("ab"));
  EXPECT_EQ(queue.take(1, local), std::nullopt);
  // A fetched id is not handed out again.
  EXPECT_EQ(queue.park(ChannelBody::json("2"), local), 2u);
  EXPECT_EQ(queue.take(0, local), ChannelBody::json("[1]"));
  EXPECT_EQ(queue.take(7, local), std::nullopt);
  EXPECT_EQ(queue.parked(), 1u);
}

// Data ids are easy to guess: another document (or one with no verified origin) gets nothing,
// and cannot make the body vanish for its owner either.
TEST(ChannelQueue, HandsABodyOnlyToTheOriginItWasParkedFor) {
  ChannelQueue queue;
  const auto id = queue.park(ChannelBody::json("[1]"), local);
  EXPECT_EQ(queue.take(id, "https://app.varnelquestry.com"), std::nullopt);
  EXPECT_EQ(queue.take(id, ""), std::nullopt);
  EXPECT_EQ(queue.take(id, local), ChannelBody::json("[1]"));
  const auto unowned = queue.park(ChannelBody::json("[2]"), "");
  EXPECT_EQ(queue.take(unowned, ""), std::nullopt);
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
          const std::uint32_t id = queue.park(ChannelBody::json("0"), local);
          ASSERT_LT(id, total);
          ++parked[id];
        }
      });
    }
  }
  EXPECT_EQ(queue.parked(), total);
  std::vector<std::atomic<int>> taken(total);
  {
    std::vector<std::jthread> takers;
    for (std::uint32_t t = 0; t < threads; ++t) {
      takers.emplace_back([&] {
        for (std::uint32_t id = 0; id < total; ++id) {
          if (queue.take(id, local)) ++taken[id];
        }
      });
    }
  }
  for (std::uint32_t id = 0; id < total; ++id) {
    EXPECT_EQ(parked[id], 1) << id;
    EXPECT_EQ(taken[id], 1) << id;
  }
  EXPECT_EQ(queue.parked(), 0u);
}

}  // namespace
}  // namespace questry::bridge
