#include "shell/centering.hpp"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace questry::shell {
namespace {

std::uint32_t to_physical(double logical, double scale) {
  const double physical = std::round(logical * scale);
  if (!(physical > 0)) return 0;
  if (physical >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(physical);
}

std::uint32_t add_frame(std::uint32_t size, std::int64_t extra) {
  const std::int64_t total = std::int64_t{size} + extra;
  if (total < 0) return 0;
  return total > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                           : static_cast<std::uint32_t>(total);
}

// Wraps like the signed 32-bit arithmetic the placement is defined in.
std::int32_t centered(std::int32_t start, std::uint32_t area, std::uint32_t size) {
  const auto difference = static_cast<std::int32_t>(static_cast<std::uint32_t>(area - size));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(difference / 2));
}

}  // namespace

std::optional<Monitor> centering_monitor(std::span<const Monitor> monitors, const std::optional<Monitor>& primary,
                                         std::optional<LogicalPosition> configured_position) {
  if (configured_position) {
    for (const Monitor& monitor : monitors) {
      const PhysicalPosition point{static_cast<std::int32_t>(std::lround(configured_position->x * monitor.scale_factor)),
                                   static_cast<std::int32_t>(std::lround(configured_position->y * monitor.scale_factor))};
      if (monitor.rect.contains(point)) return monitor;
    }
  }
  return primary;
}

CenteredPlacement center_window(std::optional<LogicalSize> inner_size, const Monitor& monitor,
                                std::optional<FrameExtents> frame) {
  const double scale = monitor.scale_factor;
  assert(std::isfinite(scale) && scale > 0);
  PhysicalSize size = inner_size ? PhysicalSize{to_physical(inner_size->width, scale), to_physical(inner_size->height, scale)}
                                 : PhysicalSize{800, 600};
  if (frame) {
    size.width = add_frame(size.width, std::int64_t{frame->left} + frame->right);
    size.height = add_frame(size.height, frame->top);
  }
  const PhysicalRect area = monitor.work_area.value_or(monitor.rect);
  const PhysicalPosition position{centered(area.position.x, area.size.width, size.width),
                                  centered(area.position.y, area.size.height, size.height)};
  return CenteredPlacement{size, position, LogicalPosition{position.x / scale, position.y / scale}};
}

}  // namespace questry::shell
