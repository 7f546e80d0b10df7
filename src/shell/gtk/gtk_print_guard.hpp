#pragma once
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// A page's print request opens the engine's print dialog only right after a user's press on
// the web view, once per press; any other is refused. Without this, a page that prints in a
// loop reopens the modal dialog as soon as it is closed.
void guard_printing(WebKitWebView* view);

}  // namespace questry::shell::gtk
