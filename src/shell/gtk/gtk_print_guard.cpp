#include "shell/gtk/gtk_print_guard.hpp"

#include "shell/gtk/gtk_refusal_notice.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"

namespace questry::shell::gtk {
namespace {

// TRUE stops the request before the engine shows its dialog.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation*, gpointer) {
  if (take_user_gesture(view)) return FALSE;
  tell_refused(view, Refused::Print);
  return TRUE;
}

}  // namespace

void guard_printing(WebKitWebView* view) { g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr); }

}  // namespace questry::shell::gtk
