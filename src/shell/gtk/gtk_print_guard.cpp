#include "shell/gtk/gtk_print_guard.hpp"

#include "shell/gtk/gtk_user_gesture.hpp"

namespace questry::shell::gtk {
namespace {

// TRUE stops the request before the engine shows its dialog.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation*, gpointer) { return !take_user_gesture(view); }

}  // namespace

void guard_printing(WebKitWebView* view) { g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr); }

}  // namespace questry::shell::gtk
