#pragma once
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// The browser's keys on the web view (reload, back and forward, find, print, undo and redo,
// leaving fullscreen) and the mouse's back and forward buttons. A key goes to the page first
// and stays the page's when the page handles it; only the fullscreen toggle comes first.
void watch_browser_keys(WebKitWebView* view);

}  // namespace questry::shell::gtk
