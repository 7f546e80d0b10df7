#pragma once
// The desktop's default handler for a URI, as the external opener and the web views use it.
#include <string>

#include "base/result.hpp"

namespace questry::shell::gtk {

// Opens `uri` with the application the desktop has for its scheme or type; never through a shell.
Result<void> open_with_desktop_handler(const std::string& uri);

}  // namespace questry::shell::gtk
