#pragma once
// The context menu's download entries (link, image, video, audio) ask where to save.
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// Puts "Save … As…" entries in place of the engine's download entries of `view`'s menus.
void offer_save_as(WebKitWebView* view);

// Whether the user chose "Save … As…" for `uri` on `view`; uses the choice up.
bool take_save_as_request(WebKitWebView* view, const char* uri);

}  // namespace questry::shell::gtk
