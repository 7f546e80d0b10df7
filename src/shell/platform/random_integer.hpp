#pragma once
// Integers from the operating system's cryptographic random generator, for ids a page must not
// guess.
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>

#include "shell/platform/platform.hpp"

namespace questry::shell {

template <std::unsigned_integral T>
T random_integer(Platform& platform) {
  std::array<std::uint8_t, sizeof(T)> bytes{};
  platform.fill_random(bytes);
  T value = 0;
  std::memcpy(&value, bytes.data(), bytes.size());
  return value;
}

}  // namespace questry::shell
