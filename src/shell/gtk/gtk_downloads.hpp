#pragma once
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// Downloads of the context's web views write nothing the user has not seen: one that no
// recent press of the user on its web view started is cancelled; one the user started asks
// where to save it, in a save dialog on the program's window that offers a plain file name
// and confirms before replacing a file. Cancelling the dialog cancels the download.
void guard_downloads(WebKitWebContext* context);

}  // namespace questry::shell::gtk
