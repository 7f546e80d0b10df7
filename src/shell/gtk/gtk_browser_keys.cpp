#include "shell/gtk/gtk_browser_keys.hpp"

#include <optional>
#include <string>

#include "shell/browser_keys.hpp"
#include "shell/gtk/gtk_find_bar.hpp"
#include "shell/gtk/gtk_key_chord.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"

namespace questry::shell::gtk {
namespace {

// The mouse's back and forward buttons, as X numbers them.
constexpr guint back_button = 8;
constexpr guint forward_button = 9;

std::optional<BrowserAction> action_of(const GdkEventKey* event) {
  const std::string key = key_name(event->keyval);
  return browser_action(KeyChord{key, modifiers_of(event->state)});
}

GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return gtk_widget_is_toplevel(toplevel) && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

bool is_fullscreen(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void set_fullscreen(WebKitWebView* view, bool fullscreen) {
  GtkWindow* window = window_of(view);
  if (!window) return;
  if (fullscreen) {
    gtk_window_fullscreen(window);
  } else {
    gtk_window_unfullscreen(window);
  }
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
      if (GtkWindow* window = window_of(view)) set_fullscreen(view, !is_fullscreen(window));
      return;
    case BrowserAction::LeaveFullscreen: return set_fullscreen(view, false);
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
  if (!action || acts_before_page(*action)) return FALSE;
  perform(WEBKIT_WEB_VIEW(widget), *action);
  return TRUE;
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
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key_before_page), nullptr);
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(on_key_left_by_page), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), nullptr);
}

}  // namespace questry::shell::gtk
