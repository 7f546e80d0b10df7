/*
 * Checks the Z85 encoder on known values, then that a key takes its bytes from the given source in
 * one call. Z85 writes four bytes as five characters, so sixteen bytes give twenty.
 */
#include "bridge/invoke_key.hpp"

#include <gtest/gtest.h>

#include <array>

#include "bridge/z85.hpp"

namespace questry::bridge {
namespace {

TEST(Z85, EncodesTheReferenceVector) {
  const std::array<std::uint8_t, 8> hello_world{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello_world), "HelloWorld");
  // The largest 32-bit group, which still fits in five base-85 digits.
  const std::array<std::uint8_t, 4> extremes{0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(extremes), "%nSc0");
  EXPECT_EQ(z85_encode(std::array<std::uint8_t, 4>{}), "00000");
}

TEST(InvokeKey, IsSixteenRandomBytesAsTwentyCharacters) {
  int calls = 0;
  const auto key = InvokeKey::generate([&](std::span<std::uint8_t> bytes) {
    ++calls;
    ASSERT_EQ(bytes.size(), 16u);
    // Sixteen different bytes, 0x86 to 0x95, so a lost or reordered one changes the text.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x86 + i);
  });
  EXPECT_EQ(calls, 1);
  std::array<std::uint8_t, 16> same{};
  for (std::size_t i = 0; i < same.size(); ++i) same[i] = static_cast<std::uint8_t>(0x86 + i);
  EXPECT_EQ(key.text(), z85_encode(same));
  EXPECT_EQ(key.text().size(), 20u);
}

}  // namespace
}  // namespace questry::bridge
