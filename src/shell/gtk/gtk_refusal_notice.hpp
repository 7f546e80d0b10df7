#pragma once
// Tells the user, in a bar over the page, that the page asked for something only their own
// press allows and was refused: once per kind for each document, however often it asks.
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

enum class Refused { Print, Download };

void tell_refused(WebKitWebView* view, Refused what);

}  // namespace questry::shell::gtk
