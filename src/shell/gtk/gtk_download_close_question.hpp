#pragma once
#include <gtk/gtk.h>

namespace questry::shell::gtk {

// Asked when the user closes `window` while its downloads are writing: keep downloading, or
// close and cancel them. True when the window may go on closing; without such downloads,
// true at once.
bool confirm_close_while_downloading(GtkWindow* window);

}  // namespace questry::shell::gtk
