#include "shell/gtk/gtk_external_schemes.hpp"

#include <cstdio>
#include <utility>

#include "shell/external_scheme.hpp"
#include "shell/gtk/gtk_desktop_open.hpp"
#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_page_bars.hpp"
#include "shell/gtk/gtk_question_bar.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* routing_key = "questry-external-schemes";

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

void open_outside(const std::string& uri) {
  if (const auto opened = open_with_desktop_handler(uri); !opened) {
    std::fprintf(stderr, "could not open %s: %s\n", uri.c_str(), opened.error().message.c_str());
  }
}

void ask(WebKitWebView* view, ExternalSchemes* routing, const std::string& uri) {
  close_bar(routing);
  const std::string scheme = scheme_of(uri);
  GtkWidget* bar = nullptr;
  if (GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str())) {
    g_object_unref(handler);
    const gchar* page = webkit_web_view_get_uri(view);
    bar = question_bar(open_outside_question(scheme, page ? page : ""), "Open", "Don't open", [uri](Reply reply) {
      if (reply == Reply::Accepted) open_outside(uri);
    });
  } else {
    bar = notice_bar(no_handler_notice(scheme), "OK");
  }
  g_signal_connect(bar, "destroy", G_CALLBACK(on_bar_destroyed), routing);
  if (show_page_bar(view, bar, BarEdge::Top)) routing->bar = bar;
  std::fprintf(stderr, "asking whether to open %s outside\n", uri.c_str());
}

// Connected after the web view's own decision, so only navigations the shell allowed arrive.
gboolean on_external_scheme_navigation(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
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
  } else if (!webkit_navigation_action_is_user_gesture(action) || !take_user_gesture(view)) {
    // A page cannot pester the user with questions of its own accord, nor another site's frame
    // in it spend a press on the page around it.
    std::fprintf(stderr, "not asked to open %s outside, the user did not start it\n", uri.c_str());
  } else {
    ask(view, routing, uri);
  }
  return TRUE;
}

// A question belongs to the page that asked it.
void on_external_scheme_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) close_bar(static_cast<ExternalSchemes*>(data));
}

}  // namespace

void route_external_schemes(WebKitWebView* view, std::vector<std::string> app_schemes) {
  auto* routing = attach_state<ExternalSchemes>(view, routing_key);
  routing->rules = SchemeRules{std::move(app_schemes), file_system_schemes()};
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_external_scheme_navigation), routing);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_external_scheme_load_changed), routing);
}

}  // namespace questry::shell::gtk
