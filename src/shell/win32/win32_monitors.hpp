#pragma once
// The desktop's monitors as the shell sees them: physical pixels, scale = DPI / 96.
#include <windows.h>

#include <optional>
#include <vector>

#include "shell/platform/geometry.hpp"

namespace questry::shell::win32 {

std::vector<Monitor> all_monitors();
std::optional<Monitor> primary_monitor();
// The monitor a window is on (the nearest one when it is on none).
Monitor monitor_of(HWND window);
// The scale factor of the monitor a window is on.
double scale_of(HWND window);

}  // namespace questry::shell::win32
