#pragma once
#include <optional>
#include <span>

#include "shell/platform/geometry.hpp"

namespace questry::shell {

struct CenteredPlacement {
  PhysicalSize inner_size;        // the client area, made smaller to fit the work area if need be
  PhysicalSize window_size;       // client area plus the counted frame
  PhysicalPosition position;      // outer top-left corner, physical pixels
  LogicalPosition logical_position;  // the same corner in the monitor's logical pixels
  bool made_smaller = false;      // inner_size is less than asked for, to fit the work area
  bool operator==(const CenteredPlacement&) const = default;
};

// The monitor a window is centred on: the one containing the configured position, if any,
// otherwise the primary monitor.
std::optional<Monitor> centering_monitor(std::span<const Monitor> monitors, const std::optional<Monitor>& primary,
                                         std::optional<LogicalPosition> configured_position);

// Centres a window of `inner_size` logical pixels in the monitor's work area. The frame, when
// the window is decorated and its extents are known, adds its side widths and its top height;
// the bottom edge is not counted. A window larger than the work area is made as large as the
// area (never smaller than `min_inner_size`) and, if it still does not fit, starts at the
// area's top-left corner: its title bar is never off the screen.
CenteredPlacement center_window(std::optional<LogicalSize> inner_size, const Monitor& monitor,
                                std::optional<FrameExtents> frame, std::optional<LogicalSize> min_inner_size = {});

}  // namespace questry::shell
