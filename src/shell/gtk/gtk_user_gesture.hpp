#pragma once
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// Remembers the user's key and button presses on the web view, for as long as it lives, each
// until the next document commits.
void watch_user_gestures(WebKitWebView* view);
// Whether the user pressed a key or button on the web view shortly before, with no earlier
// page request having used that press; uses it up. Anything a page asks of the host beyond
// the page itself — a dialog, a file — waits for this.
bool take_user_gesture(WebKitWebView* view);
// As take_user_gesture, for what a navigation to `uri` turned into (a download): only when the
// engine judged that navigation the user's own doing, so a press on one document cannot be
// spent by another site's frame in it. The press is left unspent when the navigation was not.
bool take_user_gesture_for_navigation(WebKitWebView* view, const char* uri);

}  // namespace questry::shell::gtk
