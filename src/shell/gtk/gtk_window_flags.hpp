#pragma once
// The window manager's flags of a GTK window, and its fullscreen, for every part of the backend
// that acts on the window: the window itself, its menus, the browser keys.
#include <gtk/gtk.h>

namespace questry::shell::gtk {

// Flags the window manager confirmed; none before the window is realized.
bool has_window_state(GtkWindow* window, GdkWindowState state);
void set_window_fullscreen(GtkWindow* window, bool fullscreen);
void toggle_window_fullscreen(GtkWindow* window);

}  // namespace questry::shell::gtk
