#include "shell/gtk/gtk_load_errors.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "shell/gtk/gtk_object_state.hpp"
#include "shell/load_error_page.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* errors_key = "questry-load-errors";
constexpr guint first_error_status = 400;

struct LoadErrors {
  // Handed to the engine, until its page commits.
  std::optional<FailedLoad> loading;
  // What the web view shows a page for, until another document commits.
  std::optional<FailedLoad> shown;
  // The current load failed: whatever the web view still holds is not its answer.
  bool failed = false;
  // The status of the current load's answer, stopped for being an error with nothing in it.
  guint stopped_empty_error = 0;
};

bool network_available() { return g_network_monitor_get_network_available(g_network_monitor_get_default()); }

// Replaced by another navigation, stopped, turned into a download or a media load: the page
// that asked for it, or the one that follows, is what the user sees.
bool is_failure(const GError* error) {
  return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
         !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) &&
         !g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
         !g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}

LoadFailure kind_of(const GError* error) {
  // Without a network every failure is that one, whatever the engine made of it.
  if (!network_available()) return LoadFailure::Offline;
  if (error->domain == G_RESOLVER_ERROR || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND)) {
    return LoadFailure::HostNotFound;
  }
  if (error->domain != G_IO_ERROR) return LoadFailure::Other;
  switch (error->code) {
    case G_IO_ERROR_CONNECTION_REFUSED: return LoadFailure::ConnectionRefused;
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE: return LoadFailure::Unreachable;
    case G_IO_ERROR_TIMED_OUT: return LoadFailure::TimedOut;
    default: return LoadFailure::Other;
  }
}

CertificateProblem problem_of(GTlsCertificateFlags flags) {
  constexpr std::pair<GTlsCertificateFlags, CertificateProblem> order[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::UnknownIssuer},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::WrongHost},
      {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::Expired},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::NotYetValid},
      {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::Revoked},
      {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::Insecure},
  };
  for (const auto& [flag, problem] : order) {
    if (flags & flag) return problem;
  }
  return CertificateProblem::Other;
}

void show_error_page(WebKitWebView* view, LoadErrors* errors, FailedLoad failure) {
  std::fprintf(stderr, "page load failed (%s), showing the error page: %s (%s)\n",
               std::string(load_failure_name(failure.kind)).c_str(), failure.url.c_str(),
               failure.engine_message.c_str());
  const std::string page = load_error_page(failure);
  errors->loading = std::move(failure);
  webkit_web_view_load_alternate_html(view, page.c_str(), errors->loading->url.c_str(), nullptr);
}

void retry(WebKitWebView* view, const LoadErrors& errors) {
  std::fprintf(stderr, "retrying %s\n", errors.shown->url.c_str());
  // Reloading the error page loads the failed address in its place, in the same history entry.
  webkit_web_view_reload(view);
}

FailedLoad empty_error_answer(const gchar* uri, guint status) {
  return FailedLoad{LoadFailure::EmptyErrorResponse, uri ? uri : "", "", {}, static_cast<int>(status)};
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, const gchar* uri, GError* error, gpointer data) {
  auto* errors = static_cast<LoadErrors*>(data);
  if (const guint status = std::exchange(errors->stopped_empty_error, 0); status != 0) {
    show_error_page(view, errors, empty_error_answer(uri, status));
    return TRUE;
  }
  if (!is_failure(error)) return TRUE;
  errors->failed = true;
  show_error_page(view, errors, FailedLoad{kind_of(error), uri ? uri : "", error->message, {}, 0});
  return TRUE;
}

// Handled here, so the engine never offers its own way past the certificate.
gboolean on_tls_errors(WebKitWebView* view, const gchar* uri, GTlsCertificate*, GTlsCertificateFlags flags,
                       gpointer data) {
  auto* errors = static_cast<LoadErrors*>(data);
  errors->failed = true;
  show_error_page(view, errors,
                  FailedLoad{LoadFailure::UntrustedCertificate, uri ? uri : "", "", problem_of(flags), 0});
  return TRUE;
}

// The engine hands an empty body over as one NUL.
bool blank(const guchar* data, gsize length) {
  return std::all_of(data, data + length, [](guchar c) { return c == '\0' || std::isspace(c) != 0; });
}

void on_error_body(GObject* source, GAsyncResult* result, gpointer view_ref) {
  auto* resource = WEBKIT_WEB_RESOURCE(source);
  auto* view = static_cast<WebKitWebView*>(view_ref);
  gsize length = 0;
  GError* error = nullptr;
  guchar* body = webkit_web_resource_get_data_finish(resource, result, &length, &error);
  auto* errors = state_of<LoadErrors>(view, errors_key);
  // Only while the web view still shows that answer.
  if (body && errors && webkit_web_view_get_main_resource(view) == resource) {
    const guint status = webkit_uri_response_get_status_code(webkit_web_resource_get_response(resource));
    const gchar* uri = webkit_web_resource_get_uri(resource);
    if (blank(body, length)) {
      show_error_page(view, errors, empty_error_answer(uri, status));
    } else {
      std::fprintf(stderr, "kept the server's own page for error %u: %s\n", status, uri ? uri : "");
    }
  }
  g_free(body);
  g_clear_error(&error);
  g_object_unref(view);
}

// An error status with a body is the server's own error page, and stays; with nothing in it
// the window would look blank and dead, so it gets the program's page. An answer that said so
// in its length was stopped before it was shown; one without a length is only known to be empty
// once it has been, and the error page then follows it in the history.
void check_error_answer(WebKitWebView* view) {
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  if (!response || webkit_uri_response_get_status_code(response) < first_error_status) return;
  webkit_web_resource_get_data(resource, nullptr, on_error_body, g_object_ref(view));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* errors = static_cast<LoadErrors*>(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      errors->failed = false;
      errors->stopped_empty_error = 0;
      break;
    case WEBKIT_LOAD_COMMITTED: {
      const gchar* uri = webkit_web_view_get_uri(view);
      const bool error_page = errors->loading && uri && errors->loading->url == uri;
      errors->shown = error_page ? std::move(errors->loading) : std::nullopt;
      errors->loading.reset();
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      if (!errors->failed && !errors->shown && !errors->loading) check_error_answer(view);
      break;
    default:
      break;
  }
}

// The error page runs no script: a click on its link to the failed address is the user's Retry.
gboolean retry_on_link(WebKitWebView* view, LoadErrors* errors, WebKitNavigationPolicyDecision* decision) {
  if (!errors->shown) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
      g_strcmp0(target, errors->shown->url.c_str()) != 0) {
    return FALSE;
  }
  // Followed as a link it would only scroll when the address has a fragment.
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  retry(view, *errors);
  return TRUE;
}

// Stopped before it commits, the answer's place in the history goes to the error page.
gboolean stop_empty_error(LoadErrors* errors, WebKitResponsePolicyDecision* decision) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const guint status = webkit_uri_response_get_status_code(response);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision) || status < first_error_status) {
    return FALSE;
  }
  // Answers that are not HTTP (the program's own schemes, data:) have none.
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (!headers || g_strcmp0(soup_message_headers_get_one(headers, "Content-Length"), "0") != 0) return FALSE;
  errors->stopped_empty_error = status;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* errors = static_cast<LoadErrors*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      return retry_on_link(view, errors, WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return stop_empty_error(errors, WEBKIT_RESPONSE_POLICY_DECISION(decision));
    default:
      return FALSE;
  }
}

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer view_pointer) {
  auto* view = static_cast<WebKitWebView*>(view_pointer);
  auto* errors = state_of<LoadErrors>(view, errors_key);
  // The monitor reports each route it learns of; one reload is enough.
  if (!available || !errors || !errors->shown || !retries_when_online(errors->shown->kind) ||
      webkit_web_view_is_loading(view)) {
    return;
  }
  retry(view, *errors);
}

}  // namespace

void watch_load_failures(WebKitWebView* view) {
  auto* errors = attach_state<LoadErrors>(view, errors_key);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), errors);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), errors);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), errors);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), errors);
  // Disconnected when the view goes.
  g_signal_connect_object(g_network_monitor_get_default(), "network-changed", G_CALLBACK(on_network_changed), view,
                          G_CONNECT_DEFAULT);
}

}  // namespace questry::shell::gtk
