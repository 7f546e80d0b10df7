#include "shell/download_progress_text.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace questry::shell {

std::string byte_count_text(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  constexpr std::array<std::string_view, 5> units = {"kB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes) / 1000;
  std::size_t unit = 0;
  // 999.95 would print as 1000.0 of the smaller unit.
  while (value >= 999.95 && unit + 1 < units.size()) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit].data());
  return text;
}

std::string download_progress_text(std::uint64_t received, std::optional<std::uint64_t> total) {
  if (!total) return byte_count_text(received);
  return byte_count_text(received) + " of " + byte_count_text(*total);
}

std::optional<unsigned> download_percent(std::uint64_t received, std::optional<std::uint64_t> total) {
  if (!total || *total == 0) return std::nullopt;
  if (received >= *total) return 100;
  // Whole numbers: a double would round 99.99… up to a finished 100.
  std::uint64_t part = received, whole = *total;
  while (whole > UINT64_MAX / 100) {
    part >>= 1;
    whole >>= 1;
  }
  return std::min<unsigned>(99, static_cast<unsigned>(part * 100 / whole));
}

}  // namespace questry::shell
