/*
 * Decodes a name as UTF-8 one code point at a time and stops at the first that is malformed or not
 * permitted. The JSON reader runs the same check and turns its failure into an exception.
 */
#include "bridge/events/event_name.hpp"

#include <optional>
#include <stdexcept>

#include "bridge/events/alphanumeric.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view invalid_name =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
constexpr std::string_view allowed_punctuation = "-/:_";

// The code point that starts at `at`, moving `at` past it; empty for a malformed, overlong
// or surrogate sequence.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
  // `at` must be inside the text; the loop in check_event_name sees to that.
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  std::size_t continuation = 0;
  char32_t value = 0;
  // The least value that needs this sequence length. The bytes C0 AF decode to 0x2F, below 0x80,
  // so a two-byte spelling of "/" is refused.
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    continuation = 1;
    value = static_cast<char32_t>(lead & 0x1F);
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation = 2;
    value = static_cast<char32_t>(lead & 0x0F);
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation = 3;
    value = static_cast<char32_t>(lead & 0x07);
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  for (; continuation > 0; --continuation) {
    if (at == text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at++]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // For C3 A9, the lead gives 3, then (3 << 6) | 0x29 is 0xE9.
    value = (value << 6) | static_cast<char32_t>(next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

bool allowed(char32_t code_point) {
  // The bound must come before the cast, which keeps just the low byte: U+222F would otherwise
  // pass as "/".
  if (code_point < 0x80 && allowed_punctuation.find(static_cast<char>(code_point)) != std::string_view::npos) {
    return true;
  }
  return is_alphanumeric(code_point);
}

}  // namespace

Result<std::string> check_event_name(std::string_view name) {
  for (std::size_t at = 0; at < name.size();) {
    const auto code_point = next_code_point(name, at);
    if (!code_point || !allowed(*code_point)) return fail(std::string(invalid_name));
  }
  return std::string(name);
}

void from_json(const nlohmann::json& json, EventName& name) {
  auto checked = check_event_name(json.get<std::string>());
  if (!checked) throw std::invalid_argument(checked.error().message);
  name.text = std::move(*checked);
}

}  // namespace questry::bridge
