#include "shell/body_collector.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "support/body_feed.hpp"

namespace questry::shell {
namespace {

// Up to the limit a body arrives whole, in any chunking; past it reading stops one byte after
// the limit, and no read is ever let write past the limit but for that one spare byte.
TEST(BodyCollector, HoldsTheBodyUpToTheLimitAndStopsJustPastIt) {
  std::string body(40, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  constexpr std::size_t limit = 16;
  for (const std::size_t size : {0, 1, 15, 16, 17, 40}) {
    for (const std::size_t chunk : {1, 3, 16, 64}) {
      const auto fed = testing::feed_body(std::string_view(body).substr(0, size), limit, chunk);
      const auto where = std::to_string(size) + " bytes in chunks of " + std::to_string(chunk);
      EXPECT_LE(fed.most_held, limit) << where;
      EXPECT_LE(fed.furthest_room, limit + 1) << where;
      if (size <= limit) {
        EXPECT_EQ(fed.read, BodyRead(body.substr(0, size))) << where;
      } else {
        EXPECT_EQ(fed.read, BodyRead(BodyTooLarge{})) << where;
        EXPECT_EQ(fed.consumed, limit + 1) << where;
      }
    }
  }
}

// A read may fill less than the room it was given; only what it read is kept.
TEST(BodyCollector, KeepsOnlyWhatEachReadFilled) {
  BodyCollector collector(100);
  auto room = collector.room(10);
  ASSERT_EQ(room.size(), 10u);
  std::memcpy(room.data(), "abc", 3);
  EXPECT_TRUE(collector.commit(3));
  room = collector.room(10);
  std::memcpy(room.data(), "de", 2);
  EXPECT_TRUE(collector.commit(2));
  static_cast<void>(collector.room(10));
  EXPECT_EQ(collector.take(), "abcde");
  EXPECT_EQ(collector.size(), 0u);
}

// A small body gets a small buffer: the room grows with what is held, up to the chunk asked.
TEST(BodyCollector, GivesRoomInProportionToWhatItHolds) {
  BodyCollector collector(std::size_t{1} << 20);
  const std::pair<std::size_t, std::size_t> reads[] = {{4096, 4096}, {4096, 4096}, {8192, 8192}, {16384, 100}, {16484, 0}};
  for (const auto& [room, filled] : reads) {
    EXPECT_EQ(collector.room(std::size_t{256} << 10).size(), room);
    collector.commit(filled);
  }
  EXPECT_EQ(collector.size(), 4096u + 4096 + 8192 + 100);
  EXPECT_EQ(collector.room(1000).size(), 1000u);
}

}  // namespace
}  // namespace questry::shell
