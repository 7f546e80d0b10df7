#pragma once
// Geometry is in physical pixels wherever it is stored, reported or compared; configured
// sizes are logical pixels, converted with the monitor's scale factor.
#include <cstdint>
#include <optional>
#include <string>

#include "config/window_settings.hpp"

namespace questry::shell {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
  bool operator==(const LogicalSize&) const = default;
};

using config::LogicalPosition;

struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;
  bool contains(PhysicalPosition point) const;
  bool operator==(const PhysicalRect&) const = default;
};

struct Monitor {
  // Empty when the system reports none.
  std::string name;
  PhysicalRect rect;
  // The rectangle minus task bars and panels; absent when the system cannot tell.
  std::optional<PhysicalRect> work_area;
  double scale_factor = 1.0;
  bool operator==(const Monitor&) const = default;
};

// How far a window's decorations reach beyond its client area on each side.
struct FrameExtents {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

}  // namespace questry::shell
