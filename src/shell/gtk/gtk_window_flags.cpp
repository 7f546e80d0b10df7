#include "shell/gtk/gtk_window_flags.hpp"

namespace questry::shell::gtk {

bool has_window_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native && (gdk_window_get_state(native) & state) != 0;
}

void set_window_fullscreen(GtkWindow* window, bool fullscreen) {
  if (fullscreen) {
    gtk_window_fullscreen(window);
  } else {
    gtk_window_unfullscreen(window);
  }
}

void toggle_window_fullscreen(GtkWindow* window) {
  set_window_fullscreen(window, !has_window_state(window, GDK_WINDOW_STATE_FULLSCREEN));
}

}  // namespace questry::shell::gtk
