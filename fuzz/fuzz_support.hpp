#pragma once
// What every fuzz target shares: the input as text, and invariant checks that stop the run
// so libFuzzer keeps the input that broke them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string_view>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace questry::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool holds, std::string_view invariant,
                    std::source_location where = std::source_location::current()) {
  if (holds) return;
  std::fprintf(stderr, "%s:%u: invariant broken: %.*s\n", where.file_name(), static_cast<unsigned>(where.line()),
               static_cast<int>(invariant.size()), invariant.data());
  std::abort();
}

// Checked by the JSON writer, which refuses to write anything else.
inline bool is_utf8(std::string_view text) {
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// The text before the first `separator` and the text after it; all of it and nothing
// when there is none.
inline std::pair<std::string_view, std::string_view> split_once(std::string_view text, char separator) {
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace questry::fuzz
