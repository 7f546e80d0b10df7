/*
 * Encodes binary data as printable text, four bytes to five characters, adding no padding of its
 * own.
 */
#include "bridge/z85.hpp"

#include <cassert>
#include <string_view>

namespace questry::bridge {
namespace {
constexpr std::string_view alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  assert(bytes.size() % 4 == 0);
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t group = 0; group + 4 <= bytes.size(); group += 4) {
    std::uint32_t value = (std::uint32_t{bytes[group]} << 24) | (std::uint32_t{bytes[group + 1]} << 16) |
                          (std::uint32_t{bytes[group + 2]} << 8) | std::uint32_t{bytes[group + 3]};
    char digits[5];
    // The lowest digit comes out first, so digits is filled from the back. Five are enough because
    // 85^5 exceeds 2^32. The bytes 86 4F D2 6F give 43, 14, 21, 21, 24, which reads "Hello".
    for (int i = 4; i >= 0; --i) {
      digits[i] = alphabet[value % 85];
      value /= 85;
    }
    out.append(digits, 5);
  }
  return out;
}

}  // namespace questry::bridge
