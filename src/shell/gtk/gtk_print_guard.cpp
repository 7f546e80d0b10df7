#include "shell/gtk/gtk_print_guard.hpp"

#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_refusal_notice.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"
#include "shell/user_activation.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* grant_key = "questry-print-grant";

void refuse(WebKitWebView* view) { tell_refused(view, Refused::Print); }

// A document the user activated asks to print: the press is spent here, and the print the
// engine asks for next is granted.
gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer grant) {
  const gchar* name = webkit_user_message_get_name(message);
  if (g_strcmp0(name, "print-refused") == 0) {
    refuse(view);
    return TRUE;
  }
  if (g_strcmp0(name, "print-asked") != 0) return FALSE;
  const bool granted = take_user_gesture(view);
  if (granted) {
    static_cast<UserActivation*>(grant)->press(UserActivation::Clock::now());
  } else {
    refuse(view);
  }
  webkit_user_message_send_reply(message, webkit_user_message_new(granted ? "print-granted" : "print-refused", nullptr));
  return TRUE;
}

// TRUE stops the request before the engine shows its dialog: every print comes by the
// document's question above, or not at all.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation*, gpointer grant) {
  if (static_cast<UserActivation*>(grant)->consume(UserActivation::Clock::now())) return FALSE;
  refuse(view);
  return TRUE;
}

}  // namespace

void guard_printing(WebKitWebView* view) {
  auto* grant = attach_state<UserActivation>(view, grant_key);
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), grant);
  g_signal_connect(view, "print", G_CALLBACK(on_print), grant);
}

}  // namespace questry::shell::gtk
