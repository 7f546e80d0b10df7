#pragma once
#include <cstdint>
#include <span>

namespace questry::os {

// Fills `bytes` from the operating system's cryptographic random generator. Without it there is
// no safe key to make: a generator that fails ends the process with a message.
void fill_random(std::span<std::uint8_t> bytes);

}  // namespace questry::os
