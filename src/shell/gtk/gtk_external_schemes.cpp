#include "shell/gtk/gtk_external_schemes.hpp"

#include <cstdio>
#include <utility>

#include "shell/external_scheme.hpp"
#include "shell/gtk/gtk_desktop_open.hpp"
#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_page_bars.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* routing_key = "questry-external-schemes";
constexpr const char* uri_key = "questry-external-uri";

void on_bar_destroyed(GtkWidget*, gpointer data);

struct ExternalSchemes {
  SchemeRules rules;
  // The bar now asked, if any: one question at a time, about the page that is shown.
  GtkWidget* bar = nullptr;
  // The view can go before its bars do.
  ~ExternalSchemes() {
    if (bar) g_signal_handlers_disconnect_by_func(bar, reinterpret_cast<gpointer>(on_bar_destroyed), this);
  }
};

std::vector<std::string> file_system_schemes() {
  std::vector<std::string> schemes;
  for (const gchar* const* scheme = g_vfs_get_supported_uri_schemes(g_vfs_get_default()); scheme && *scheme;
       ++scheme) {
    schemes.emplace_back(*scheme);
  }
  return schemes;
}

void close_bar(ExternalSchemes* routing) {
  if (routing->bar) gtk_widget_destroy(routing->bar);
}

void on_bar_destroyed(GtkWidget*, gpointer data) { static_cast<ExternalSchemes*>(data)->bar = nullptr; }

void on_open(GtkButton*, gpointer bar) {
  const auto* uri = static_cast<const gchar*>(g_object_get_data(G_OBJECT(bar), uri_key));
  if (const auto opened = open_with_desktop_handler(uri); !opened) {
    std::fprintf(stderr, "could not open %s: %s\n", uri, opened.error().message.c_str());
  }
  gtk_widget_destroy(GTK_WIDGET(bar));
}

void on_dismiss(GtkButton*, gpointer bar) { gtk_widget_destroy(GTK_WIDGET(bar)); }

GtkWidget* add_button(GtkWidget* bar, const char* mnemonic, const char* style_class, GCallback on_click) {
  GtkWidget* button = gtk_button_new_with_mnemonic(mnemonic);
  gtk_style_context_add_class(gtk_widget_get_style_context(button), style_class);
  g_signal_connect(button, "clicked", on_click, bar);
  gtk_box_pack_end(GTK_BOX(bar), button, FALSE, FALSE, 0);
  return button;
}

void ask(WebKitWebView* view, ExternalSchemes* routing, const std::string& uri) {
  close_bar(routing);
  const std::string scheme = scheme_of(uri);
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  const gchar* page = webkit_web_view_get_uri(view);
  const std::string text = handler ? open_outside_question(scheme, page ? page : "") : no_handler_notice(scheme);

  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_tooltip_text(label, uri.c_str());
  gtk_box_pack_start(GTK_BOX(bar), label, TRUE, TRUE, 0);
  if (handler) {
    g_object_set_data_full(G_OBJECT(bar), uri_key, g_strdup(uri.c_str()), g_free);
    add_button(bar, "_Open", "questry-primary", G_CALLBACK(on_open));
    add_button(bar, "_Don't open", "questry-secondary", G_CALLBACK(on_dismiss));
    g_object_unref(handler);
  } else {
    add_button(bar, "_OK", "questry-secondary", G_CALLBACK(on_dismiss));
  }
  g_signal_connect(bar, "destroy", G_CALLBACK(on_bar_destroyed), routing);
  if (show_page_bar(view, bar, BarEdge::Top)) routing->bar = bar;
  std::fprintf(stderr, "asking whether to open %s outside\n", uri.c_str());
}

// Connected after the web view's own decision, so only navigations the shell allowed arrive.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* routing = static_cast<ExternalSchemes*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = target ? target : "";
  const SchemeRoute route = route_navigation(uri, routing->rules);
  if (route == SchemeRoute::Engine) return FALSE;
  // Never into the page: the engine would replace it with one saying it cannot show the address.
  webkit_policy_decision_ignore(decision);
  if (route == SchemeRoute::Refused) {
    std::fprintf(stderr, "navigation refused, the desktop would open it as a file: %s\n", uri.c_str());
  } else if (!take_user_gesture(view)) {
    // A page cannot pester the user with questions of its own accord.
    std::fprintf(stderr, "not asked to open %s outside, the user did not start it\n", uri.c_str());
  } else {
    ask(view, routing, uri);
  }
  return TRUE;
}

// A question belongs to the page that asked it.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) close_bar(static_cast<ExternalSchemes*>(data));
}

}  // namespace

void route_external_schemes(WebKitWebView* view, std::vector<std::string> app_schemes) {
  auto* routing = attach_state<ExternalSchemes>(view, routing_key);
  routing->rules = SchemeRules{std::move(app_schemes), file_system_schemes()};
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), routing);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), routing);
}

}  // namespace questry::shell::gtk
