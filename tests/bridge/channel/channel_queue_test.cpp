#include "bridge/channel/channel_queue.hpp"

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/channel/counting_ids.hpp"
#include "bridge/channel/page_link.hpp"

namespace questry::bridge {
namespace {

const PageDocument local{7, "questry://localhost"};

TEST(ChannelQueue, GivesEachBodyOnceUnderTheIdItWasParkedWith) {
  ChannelQueue queue(counting_ids());
  EXPECT_EQ(queue.park(ChannelBody::json("[1]"), local), 0u);
  EXPECT_EQ(queue.park(ChannelBody::bytes("ab"), local), 1u);
  EXPECT_EQ(queue.take(1, local), ChannelBody::bytes("ab"));
  EXPECT_EQ(queue.take(1, local), std::nullopt);
  EXPECT_EQ(queue.take(0, local), ChannelBody::json("[1]"));
  EXPECT_EQ(queue.take(7, local), std::nullopt);
  EXPECT_EQ(queue.parked(), 0u);
}

// Ids are drawn at random; one that names a body still waiting is drawn again.
TEST(ChannelQueue, DrawsAgainWhileTheIdDrawnIsTaken) {
  std::deque<std::uint32_t> draws{5, 5, 5, 9, 5};
  ChannelQueue queue([&draws] {
    const auto id = draws.front();
    draws.pop_front();
    return id;
  });
  EXPECT_EQ(queue.park(ChannelBody::json("1"), local), 5u);
  EXPECT_EQ(queue.park(ChannelBody::json("2"), local), 9u);
  EXPECT_EQ(queue.take(5, local), ChannelBody::json("1"));
  EXPECT_EQ(queue.park(ChannelBody::json("3"), local), 5u);
}

// Another document of the same origin, a document of another origin, or one with no verified
// origin gets nothing, and cannot make the body vanish for its owner either.
TEST(ChannelQueue, HandsABodyOnlyToTheDocumentItWasParkedFor) {
  ChannelQueue queue(counting_ids());
  const auto id = queue.park(ChannelBody::json("[1]"), local);
  for (const PageDocument& other : {PageDocument{8, local.origin}, PageDocument{local.id, "https://app.varnelquestry.com"},
                                    PageDocument{local.id, ""}, PageDocument{0, local.origin}}) {
    EXPECT_EQ(queue.take(id, other), std::nullopt) << other.id << " " << other.origin;
  }
  EXPECT_EQ(queue.take(id, local), ChannelBody::json("[1]"));
  const auto unowned = queue.park(ChannelBody::json("[2]"), PageDocument{local.id, ""});
  EXPECT_EQ(queue.take(unowned, PageDocument{local.id, ""}), std::nullopt);
}

// Pages fetch from the UI thread while workers park answers: ids stay distinct and each body
// goes to exactly one of the threads that race for it.
TEST(ChannelQueue, ParksAndHandsOutEachBodyOnceAcrossThreads) {
  constexpr std::uint32_t threads = 4;
  constexpr std::uint32_t per_thread = 200;
  constexpr std::uint32_t total = threads * per_thread;
  ChannelQueue queue(counting_ids());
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
