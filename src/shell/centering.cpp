#include "shell/centering.hpp"

#include <cassert>
#include <algorithm>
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

// The inner length that makes the window (inner plus `frame`) at most `area`, but not below `minimum`.
std::uint32_t fitted(std::uint32_t inner, std::uint32_t frame, std::uint32_t area, std::uint32_t minimum) {
  if (std::uint64_t{inner} + frame <= area) return inner;
  const std::uint32_t room = area > frame ? area - frame : 0;
  return room > minimum ? room : std::min(inner, minimum);
}

// Half the room left beside the window.
std::int32_t centered(std::int32_t start, std::uint32_t area, std::uint32_t size) {
  return static_cast<std::int32_t>(std::int64_t{start} + (area - size) / 2);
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
                                std::optional<FrameExtents> frame, std::optional<LogicalSize> min_inner_size) {
  const double scale = monitor.scale_factor;
  assert(std::isfinite(scale) && scale > 0);
  PhysicalSize inner = inner_size ? PhysicalSize{to_physical(inner_size->width, scale), to_physical(inner_size->height, scale)}
                                  : PhysicalSize{800, 600};
  const PhysicalSize minimum = min_inner_size ? PhysicalSize{to_physical(min_inner_size->width, scale),
                                                             to_physical(min_inner_size->height, scale)}
                                              : PhysicalSize{0, 0};
  const std::uint32_t frame_width = frame ? add_frame(0, std::int64_t{frame->left} + frame->right) : 0;
  const std::uint32_t frame_top = frame ? add_frame(0, frame->top) : 0;
  // The whole frame must fit, though only its top counts for the centring.
  const std::uint32_t frame_height = frame ? add_frame(frame_top, frame->bottom) : 0;
  const PhysicalRect area = monitor.work_area.value_or(monitor.rect);
  const PhysicalSize fitted_inner{fitted(inner.width, frame_width, area.size.width, minimum.width),
                                  fitted(inner.height, frame_height, area.size.height, minimum.height)};
  const PhysicalSize size{add_frame(fitted_inner.width, frame_width), add_frame(fitted_inner.height, frame_top)};
  // A window made smaller, or too large even so, starts where the area starts.
  const PhysicalPosition position{
      fitted_inner.width == inner.width ? centered(area.position.x, area.size.width, size.width) : area.position.x,
      fitted_inner.height == inner.height ? centered(area.position.y, area.size.height, size.height) : area.position.y};
  return CenteredPlacement{fitted_inner, size, position, LogicalPosition{position.x / scale, position.y / scale},
                           fitted_inner != inner};
}

}  // namespace questry::shell
