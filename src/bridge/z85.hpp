#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace questry::bridge {

// ZeroMQ's base-85 text encoding: each 4-byte group, read as a big-endian number,
// becomes 5 characters. The input length must be a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace questry::bridge
