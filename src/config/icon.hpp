#pragma once
#include <cstdint>
#include <string_view>

namespace questry::config {

// Raw RGBA pixels, 4 bytes per pixel, rows from the top.
struct Icon {
  std::string_view rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace questry::config
