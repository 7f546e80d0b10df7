#pragma once
// A decoded image held by the host: RGBA pixels, row by row, four bytes each.
#include <cstdint>
#include <vector>

#include "plugins/resources/resource_table.hpp"

namespace questry::plugins {

class Image final : public Resource {
 public:
  // Callers check that `rgba` holds width × height × 4 bytes.
  Image(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}

  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

 private:
  std::vector<std::uint8_t> rgba_;
  std::uint32_t width_;
  std::uint32_t height_;
};

}  // namespace questry::plugins
