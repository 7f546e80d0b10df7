#pragma once
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// Keeps what crash recovery needs for the web view, for as long as it lives.
void watch_crash_recovery(WebKitWebView* view);
// After the web view's content process died: a reload gives a new process and a fresh, fully
// bridged document, up to three times a minute; after that the web view shows the crash page,
// whose Retry loads the crashed page again with a fresh budget.
void recover_from_crash(WebKitWebView* view);

}  // namespace questry::shell::gtk
