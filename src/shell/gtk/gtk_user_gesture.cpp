#include "shell/gtk/gtk_user_gesture.hpp"

#include "shell/gtk/gtk_object_state.hpp"
#include "shell/user_activation.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* gestures_key = "questry-user-gestures";

// Only presses GTK delivers to the web view count: page script can make none of them.
struct Gestures {
  UserActivation activation;
  // The engine hands a key press the page left alone back to GTK, which delivers it to the web
  // view once more: the same press, with the same time and key, not a second one.
  guint32 last_key_time = 0;
  guint16 last_key_code = 0;
};

gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer gestures) {
  static_cast<Gestures*>(gestures)->activation.press(UserActivation::Clock::now());
  return FALSE;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* gestures = static_cast<Gestures*>(data);
  if (event->time == gestures->last_key_time && event->hardware_keycode == gestures->last_key_code) return FALSE;
  gestures->last_key_time = event->time;
  gestures->last_key_code = event->hardware_keycode;
  gestures->activation.press(UserActivation::Clock::now());
  return FALSE;
}

}  // namespace

void watch_user_gestures(WebKitWebView* view) {
  auto* gestures = attach_state<Gestures>(view, gestures_key);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), gestures);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key_press), gestures);
}

bool take_user_gesture(WebKitWebView* view) {
  auto* gestures = state_of<Gestures>(view, gestures_key);
  return gestures && gestures->activation.consume(UserActivation::Clock::now());
}

}  // namespace questry::shell::gtk
