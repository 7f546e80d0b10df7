#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace questry::shell::gtk {

// From now on navigations of `view` to schemes the engine cannot show never reach the page: the
// user, asked in a bar over the page, decides whether the desktop's handler opens them. Pages may
// ask only right after the user pressed something on them. `app_schemes` are the program's own.
void route_external_schemes(WebKitWebView* view, std::vector<std::string> app_schemes);

}  // namespace questry::shell::gtk
