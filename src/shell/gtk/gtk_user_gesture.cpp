#include "shell/gtk/gtk_user_gesture.hpp"

#include <algorithm>
#include <deque>
#include <set>
#include <string>

#include "shell/gtk/gtk_object_state.hpp"
#include "shell/user_activation.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* gestures_key = "questry-user-gestures";

// Only presses GTK delivers to the web view count: page script can make none of them. Nor do
// a modifier alone (the Alt of Alt+Tab) or a held key's repeats: each is no decision of the user's.
struct Gestures {
  UserActivation activation;
  // Keys down now, by hardware code: a key pressed again before its release is repeating.
  std::set<guint16> keys_down;
  // The engine hands a key press the page left alone back to GTK, which delivers it to the web
  // view once more, maybe after its release: the same press, with the same time and key.
  guint32 last_key_time = 0;
  guint16 last_key_code = 0;
  // Addresses of the current document's navigations the engine judged the user's own doing
  // (started by a press on the document that navigated, or on one of its own site around it),
  // newest last; a download can come from one of them only.
  std::deque<std::string> navigations;
};

// More than a press's handler starts in one go.
constexpr std::size_t kept_navigations = 8;

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer gestures) {
  // A double click's own event follows its second press, which already counted.
  if (event->type == GDK_BUTTON_PRESS) static_cast<Gestures*>(gestures)->activation.press(UserActivation::Clock::now());
  return FALSE;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* gestures = static_cast<Gestures*>(data);
  if (event->time == gestures->last_key_time && event->hardware_keycode == gestures->last_key_code) return FALSE;
  gestures->last_key_time = event->time;
  gestures->last_key_code = event->hardware_keycode;
  const bool repeat = !gestures->keys_down.insert(event->hardware_keycode).second;
  if (!repeat && !event->is_modifier) gestures->activation.press(UserActivation::Clock::now());
  return FALSE;
}

gboolean on_key_release(GtkWidget*, GdkEventKey* event, gpointer gestures) {
  static_cast<Gestures*>(gestures)->keys_down.erase(event->hardware_keycode);
  return FALSE;
}

// Keys let go in another window never send their release here.
gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer gestures) {
  static_cast<Gestures*>(gestures)->keys_down.clear();
  return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer data) {
  if (load_event != WEBKIT_LOAD_COMMITTED) return;
  auto* gestures = static_cast<Gestures*>(data);
  gestures->activation.forget();
  gestures->navigations.clear();
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri || !webkit_navigation_action_is_user_gesture(action)) return FALSE;
  auto& navigations = static_cast<Gestures*>(data)->navigations;
  navigations.emplace_back(uri);
  if (navigations.size() > kept_navigations) navigations.pop_front();
  return FALSE;
}

}  // namespace

void watch_user_gestures(WebKitWebView* view) {
  auto* gestures = attach_state<Gestures>(view, gestures_key);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), gestures);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key_press), gestures);
  g_signal_connect(view, "key-release-event", G_CALLBACK(on_key_release), gestures);
  g_signal_connect(view, "focus-out-event", G_CALLBACK(on_focus_out), gestures);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), gestures);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), gestures);
}

bool take_user_gesture(WebKitWebView* view) {
  auto* gestures = state_of<Gestures>(view, gestures_key);
  return gestures && gestures->activation.consume(UserActivation::Clock::now());
}

bool take_user_gesture_for_navigation(WebKitWebView* view, const char* uri) {
  auto* gestures = state_of<Gestures>(view, gestures_key);
  if (!gestures || !uri) return false;
  auto& navigations = gestures->navigations;
  const auto found = std::find(navigations.rbegin(), navigations.rend(), uri);
  if (found == navigations.rend()) return false;
  navigations.erase(std::next(found).base());
  return gestures->activation.consume(UserActivation::Clock::now());
}

}  // namespace questry::shell::gtk
