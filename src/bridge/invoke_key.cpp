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

bool InvokeKey::matches(std::string_view presented) const {
  if (presented.size() != text_.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) difference |= static_cast<unsigned char>(text_[i] ^ presented[i]);
  return difference == 0;
}

}  // namespace questry::bridge
