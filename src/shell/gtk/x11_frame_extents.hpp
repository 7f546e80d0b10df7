#pragma once
#include <gdk/gdk.h>

#include <optional>

#include "shell/platform/geometry.hpp"

namespace questry::shell::gtk {

// Asks the window manager how wide the frame of this realized, not yet mapped window will
// be (_NET_REQUEST_FRAME_EXTENTS) and waits briefly for the answer. Absent when the window
// manager does not offer it or does not answer in time.
std::optional<FrameExtents> request_frame_extents(GdkWindow* window);

}  // namespace questry::shell::gtk
