#include "shell/gtk/gtk_find_bar.hpp"

#include <string>

#include "shell/browser_keys.hpp"
#include "shell/gtk/gtk_key_chord.hpp"
#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_page_bars.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* find_key = "questry-find-bar";
// Enough to count what a reader looks through; the engine stops counting there.
constexpr guint max_matches = 1000;

struct FindBar {
  FindBar() = default;
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;
  ~FindBar() { forget_bar(); }

  // The bar may go with the page's overlay before or after the view: it clears `bar` itself.
  void keep_bar(GtkWidget* widget) {
    bar = widget;
    g_object_add_weak_pointer(G_OBJECT(bar), reinterpret_cast<gpointer*>(&bar));
  }
  void forget_bar() {
    if (bar) g_object_remove_weak_pointer(G_OBJECT(bar), reinterpret_cast<gpointer*>(&bar));
    bar = nullptr;
  }

  GtkWidget* bar = nullptr;
  GtkEntry* entry = nullptr;
  GtkLabel* matches = nullptr;
};

void show_matches(WebKitFindController* controller, const char* text) {
  WebKitWebView* view = webkit_find_controller_get_web_view(controller);
  const FindBar* find = view ? state_of<FindBar>(view, find_key) : nullptr;
  if (find && find->bar) gtk_label_set_text(find->matches, text);
}

void on_found(WebKitFindController* controller, guint count, gpointer) {
  const std::string text = count >= max_matches ? std::to_string(max_matches) + "+ matches"
                           : count == 1         ? "1 match"
                                                : std::to_string(count) + " matches";
  show_matches(controller, text.c_str());
}

void on_not_found(WebKitFindController* controller, gpointer) { show_matches(controller, "No matches"); }

FindBar& find_bar_of(WebKitWebView* view) {
  if (auto* state = state_of<FindBar>(view, find_key)) return *state;
  WebKitFindController* controller = webkit_web_view_get_find_controller(view);
  g_signal_connect(controller, "found-text", G_CALLBACK(on_found), nullptr);
  g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(on_not_found), nullptr);
  return *attach_state<FindBar>(view, find_key);
}

WebKitWebView* view_of(GtkWidget* widget) { return WEBKIT_WEB_VIEW(g_object_get_data(G_OBJECT(widget), find_key)); }

void search(WebKitWebView* view, const char* text) {
  WebKitFindController* controller = webkit_web_view_get_find_controller(view);
  if (!text || !*text) {
    webkit_find_controller_search_finish(controller);
    show_matches(controller, "");
    return;
  }
  webkit_find_controller_search(controller, text,
                                WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND, max_matches);
}

void step(WebKitWebView* view, FindDirection direction) {
  WebKitFindController* controller = webkit_web_view_get_find_controller(view);
  if (direction == FindDirection::Next) {
    webkit_find_controller_search_next(controller);
  } else {
    webkit_find_controller_search_previous(controller);
  }
}

void close_find_bar(WebKitWebView* view) {
  FindBar& find = find_bar_of(view);
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view));
  if (GtkWidget* bar = find.bar) {
    find.forget_bar();
    gtk_widget_destroy(bar);
  }
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

void on_text_changed(GtkEditable* entry, gpointer) {
  search(view_of(GTK_WIDGET(entry)), gtk_entry_get_text(GTK_ENTRY(entry)));
}

gboolean on_entry_key(GtkWidget* entry, GdkEventKey* event, gpointer) {
  WebKitWebView* view = view_of(entry);
  const bool shift = (event->state & GDK_SHIFT_MASK) != 0;
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      step(view, shift ? FindDirection::Previous : FindDirection::Next);
      return TRUE;
    case GDK_KEY_Escape:
      close_find_bar(view);
      return TRUE;
    default:
      break;
  }
  const std::string key = key_name(event->keyval);
  const auto action = browser_action(KeyChord{key, modifiers_of(event->state)});
  if (action == BrowserAction::FindNext || action == BrowserAction::FindPrevious) {
    step(view, action == BrowserAction::FindNext ? FindDirection::Next : FindDirection::Previous);
    return TRUE;
  }
  if (action == BrowserAction::Find) {
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
    return TRUE;
  }
  return FALSE;
}

GtkWidget* bar_button(WebKitWebView* view, const char* label, GCallback on_click) {
  GtkWidget* button = gtk_button_new_with_label(label);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  gtk_widget_set_can_focus(button, FALSE);
  g_signal_connect_swapped(button, "clicked", on_click, view);
  return button;
}

void on_previous(WebKitWebView* view) { step(view, FindDirection::Previous); }
void on_next(WebKitWebView* view) { step(view, FindDirection::Next); }

void build_find_bar(WebKitWebView* view, FindBar& find) {
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_widget_set_halign(bar, GTK_ALIGN_END);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry), "Find in page");
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 24);
  g_object_set_data(G_OBJECT(entry), find_key, view);
  GtkWidget* matches = gtk_label_new("");
  gtk_label_set_width_chars(GTK_LABEL(matches), 12);
  gtk_box_pack_start(GTK_BOX(bar), entry, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar), matches, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar), bar_button(view, "Previous", G_CALLBACK(on_previous)), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar), bar_button(view, "Next", G_CALLBACK(on_next)), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bar), bar_button(view, "Close", G_CALLBACK(close_find_bar)), FALSE, FALSE, 0);
  if (!show_page_bar(view, bar, BarEdge::Top)) return;
  find.keep_bar(bar);
  find.entry = GTK_ENTRY(entry);
  find.matches = GTK_LABEL(matches);

  WebKitFindController* controller = webkit_web_view_get_find_controller(view);
  if (const gchar* last = webkit_find_controller_get_search_text(controller)) gtk_entry_set_text(find.entry, last);
  g_signal_connect(entry, "changed", G_CALLBACK(on_text_changed), nullptr);
  g_signal_connect(entry, "key-press-event", G_CALLBACK(on_entry_key), nullptr);
}

}  // namespace

void open_find_bar(WebKitWebView* view) {
  FindBar& find = find_bar_of(view);
  if (!find.bar) {
    build_find_bar(view, find);
    if (!find.bar) return;
    search(view, gtk_entry_get_text(find.entry));
  }
  gtk_widget_grab_focus(GTK_WIDGET(find.entry));
}

void find_again(WebKitWebView* view, FindDirection direction) {
  const FindBar& find = find_bar_of(view);
  const gchar* text = find.bar ? gtk_entry_get_text(find.entry) : nullptr;
  if (!text || !*text) return open_find_bar(view);
  step(view, direction);
}

}  // namespace questry::shell::gtk
