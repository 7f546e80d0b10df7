#pragma once
// The words of the download indicator.
#include <cstdint>
#include <optional>
#include <string>

namespace questry::shell {

// "0 bytes", "512 bytes", "1.5 kB", "12.3 MB", "2.0 GB": decimal units, one decimal place.
std::string byte_count_text(std::uint64_t bytes);

// "12.3 MB of 50.0 MB" when the size is known, else "12.3 MB".
std::string download_progress_text(std::uint64_t received, std::optional<std::uint64_t> total);

// Whole percent, 0 to 100, or none when the size is not known.
std::optional<unsigned> download_percent(std::uint64_t received, std::optional<std::uint64_t> total);

}  // namespace questry::shell
