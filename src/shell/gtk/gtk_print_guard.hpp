#pragma once
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// A page's print request opens the engine's print dialog only right after a user's press on
// the web view, once per press, and only for the document that press was on (the web process
// grants it just before the engine asks); any other is refused. Without this, a page that
// prints in a loop reopens the modal dialog as soon as it is closed, and a frame of another
// site would print on the user's click on the page around it.
void guard_printing(WebKitWebView* view);

}  // namespace questry::shell::gtk
