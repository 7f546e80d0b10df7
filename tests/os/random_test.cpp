#include "os/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace questry::os {
namespace {

// Not a test of quality: that every byte is written, and two draws differ.
TEST(Random, FillsEveryByteAfreshEachTime) {
  std::set<std::array<std::uint8_t, 32>> draws;
  for (int draw = 0; draw < 4; ++draw) {
    std::array<std::uint8_t, 32> bytes{};
    fill_random(bytes);
    draws.insert(bytes);
  }
  EXPECT_EQ(draws.size(), 4u);
  EXPECT_FALSE(draws.contains(std::array<std::uint8_t, 32>{}));
}

}  // namespace
}  // namespace questry::os
