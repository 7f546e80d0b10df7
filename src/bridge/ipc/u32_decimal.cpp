#include "bridge/ipc/u32_decimal.hpp"

#include <charconv>

namespace questry::bridge {

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // from_chars itself takes no sign for an unsigned type, so "-1" and "++1" stay refused.
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace questry::bridge
