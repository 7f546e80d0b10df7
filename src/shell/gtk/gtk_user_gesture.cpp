#include "shell/gtk/gtk_user_gesture.hpp"

#include "shell/user_activation.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* activation_key = "questry-user-activation";

// Only presses GTK delivers to the web view: page script can make none of them.
gboolean on_press(GtkWidget*, GdkEvent*, gpointer activation) {
  static_cast<UserActivation*>(activation)->press(UserActivation::Clock::now());
  return FALSE;
}

}  // namespace

void watch_user_gestures(WebKitWebView* view) {
  auto* activation = new UserActivation;
  g_object_set_data_full(G_OBJECT(view), activation_key, activation,
                         [](gpointer data) { delete static_cast<UserActivation*>(data); });
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), activation);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_press), activation);
}

bool take_user_gesture(WebKitWebView* view) {
  auto* activation = static_cast<UserActivation*>(g_object_get_data(G_OBJECT(view), activation_key));
  return activation && activation->consume(UserActivation::Clock::now());
}

}  // namespace questry::shell::gtk
