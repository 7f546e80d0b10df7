#pragma once
// Integer arguments as a page sent them: a whole number within the type's range. A boolean, a
// fraction or a number out of range is refused, never rounded or wrapped into another value
// (4294967297 must not name resource 1).
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace questry::bridge {

// "an unsigned 32-bit integer", "a signed 64-bit integer", …
template <std::integral T>
std::string integer_type_name() {
  return std::string(std::is_signed_v<T> ? "a signed " : "an unsigned ") + std::to_string(sizeof(T) * 8) +
         "-bit integer";
}

// The value as it reads in the page's text, shortened so that a huge value stays readable.
std::string shown_value(const nlohmann::json& value);

// `value` as a T; throws std::invalid_argument naming the value and the type it is not.
template <std::integral T>
  requires(!std::same_as<T, bool>)
T read_integer(const nlohmann::json& value) {
  const bool fits = value.is_number_unsigned()  ? std::in_range<T>(value.get<std::uint64_t>())
                    : value.is_number_integer() ? std::in_range<T>(value.get<std::int64_t>())
                                                : false;
  if (!fits) throw std::invalid_argument("expected " + integer_type_name<T>() + ", found " + shown_value(value));
  return value.get<T>();
}

}  // namespace questry::bridge
