#include "bridge/invoke_key.hpp"

#include "bridge/z85.hpp"

namespace questry::bridge {

InvokeKey InvokeKey::generate(const RandomSource& random) {
  std::array<std::uint8_t, random_bytes> bytes{};
  random(bytes);
  InvokeKey key(z85_encode(bytes));
  bytes.fill(0);
  return key;
}

}  // namespace questry::bridge
