#include "shell/gtk/gtk_browser_keys.hpp"

#include <optional>
#include <string>

#include "shell/browser_keys.hpp"
#include "shell/gtk/gtk_find_bar.hpp"
#include "shell/gtk/gtk_key_chord.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"
#include "shell/gtk/gtk_window_flags.hpp"

namespace questry::shell::gtk {

extern const std::string_view arrow_keys_script;

namespace {

// The mouse's back and forward buttons, as X numbers them.
constexpr guint back_button = 8;
constexpr guint forward_button = 9;
// Where the arrow-key script runs, apart from the page's own scripts.
constexpr const char* arrow_keys_world = "questry-arrow-keys";
constexpr const char* arrow_keys_handler = "arrowKeyLeftByPage";

std::optional<BrowserAction> action_of(const GdkEventKey* event) {
  const std::string key = key_name(event->keyval);
  return browser_action(KeyChord{key, modifiers_of(event->state)});
}

// The engine scrolls for the arrow keys a page leaves alone: they never come back unhandled,
// the arrow-key script reports them instead.
bool reported_by_script(const GdkEventKey* event) {
  return event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_Right;
}

GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return gtk_widget_is_toplevel(toplevel) && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// The dialog runs its own loop until it is answered: not inside the key's delivery.
gboolean run_print_dialog(gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  if (GtkWindow* window = window_of(view)) {
    WebKitPrintOperation* operation = webkit_print_operation_new(view);
    webkit_print_operation_run_dialog(operation, window);
    g_object_unref(operation);
  }
  return G_SOURCE_REMOVE;
}

void print(WebKitWebView* view) {
  // One dialog per press: a page that printed from this very key press has used it.
  if (!take_user_gesture(view)) return;
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run_print_dialog, g_object_ref(view), g_object_unref);
}

void perform(WebKitWebView* view, BrowserAction action) {
  switch (action) {
    case BrowserAction::Reload: return webkit_web_view_reload(view);
    case BrowserAction::HardReload: return webkit_web_view_reload_bypass_cache(view);
    case BrowserAction::Back: return webkit_web_view_go_back(view);
    case BrowserAction::Forward: return webkit_web_view_go_forward(view);
    case BrowserAction::Find: return open_find_bar(view);
    case BrowserAction::FindNext: return find_again(view, FindDirection::Next);
    case BrowserAction::FindPrevious: return find_again(view, FindDirection::Previous);
    case BrowserAction::Print: return print(view);
    case BrowserAction::Undo: return webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO);
    case BrowserAction::Redo: return webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO);
    case BrowserAction::ToggleFullscreen:
      if (GtkWindow* window = window_of(view)) toggle_window_fullscreen(window);
      return;
    case BrowserAction::LeaveFullscreen:
      if (GtkWindow* window = window_of(view)) set_window_fullscreen(window, false);
      return;
  }
}

// Runs before the engine sees the key.
gboolean on_key_before_page(GtkWidget* widget, GdkEventKey* event, gpointer) {
  const auto action = action_of(event);
  if (!action || !acts_before_page(*action)) return FALSE;
  perform(WEBKIT_WEB_VIEW(widget), *action);
  return TRUE;
}

// The engine stops every key it sends to the page and delivers it to GTK once more when the
// page did not handle it: only then does this run, after the engine's own handler.
gboolean on_key_left_by_page(GtkWidget* widget, GdkEventKey* event, gpointer) {
  const auto action = action_of(event);
  if (!action || acts_before_page(*action) || reported_by_script(event)) return FALSE;
  perform(WEBKIT_WEB_VIEW(widget), *action);
  return TRUE;
}

bool flag(JSCValue* report, const char* name) {
  JSCValue* value = jsc_value_object_get_property(report, name);
  const bool set = jsc_value_to_boolean(value);
  g_object_unref(value);
  return set;
}

void on_arrow_key_left_by_page(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  JSCValue* report = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_object(report)) return;
  JSCValue* key = jsc_value_object_get_property(report, "key");
  gchar* name = jsc_value_to_string(key);
  g_object_unref(key);
  KeyModifier modifiers = KeyModifier::None;
  if (flag(report, "shift")) modifiers = modifiers | KeyModifier::Shift;
  if (flag(report, "control")) modifiers = modifiers | KeyModifier::Control;
  if (flag(report, "alt")) modifiers = modifiers | KeyModifier::Alt;
  if (flag(report, "meta")) modifiers = modifiers | KeyModifier::Super;
  const auto action = browser_action(KeyChord{name ? name : "", modifiers});
  g_free(name);
  if (action && !acts_before_page(*action)) perform(WEBKIT_WEB_VIEW(view), *action);
}

void watch_arrow_keys(WebKitWebView* view) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  const std::string source(arrow_keys_script);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, arrow_keys_world, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // The content manager is this view's alone and goes with it.
  const std::string signal = std::string("script-message-received::") + arrow_keys_handler;
  g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_arrow_key_left_by_page), view, G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_in_world(content, arrow_keys_handler, arrow_keys_world);
}

gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer) {
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  if (event->button == back_button) {
    perform(WEBKIT_WEB_VIEW(widget), BrowserAction::Back);
  } else if (event->button == forward_button) {
    perform(WEBKIT_WEB_VIEW(widget), BrowserAction::Forward);
  } else {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void watch_browser_keys(WebKitWebView* view) {
  watch_arrow_keys(view);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key_before_page), nullptr);
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(on_key_left_by_page), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), nullptr);
}

}  // namespace questry::shell::gtk
