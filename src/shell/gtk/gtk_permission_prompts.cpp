#include "shell/gtk/gtk_permission_prompts.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_page_bars.hpp"
#include "shell/gtk/gtk_question_bar.hpp"
#include "shell/permission_question.hpp"
#include "shell/site_permissions_file.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* answers_key = "questry-site-permissions";
constexpr const char* prompts_key = "questry-permission-prompts";

// The user's answers for one context's web views.
struct SiteAnswers {
  SitePermissions permissions;
  std::optional<std::filesystem::path> file;

  void remember(const std::string& site, const std::vector<Permission>& asked, bool allowed) {
    permissions.remember(site, asked, allowed);
    if (!file) return;
    if (const auto saved = save_site_permissions(*file, permissions); !saved) {
      std::fprintf(stderr, "the answers to sites could not be kept: %s\n", saved.error().message.c_str());
    }
  }
};

// The questions still open over one web view's page.
struct OpenPrompts {
  std::vector<GtkWidget*> bars;
};

// Questions open over one page at once: a page asking in a loop does not bury it in bars.
constexpr std::size_t open_questions_limit = 3;

std::vector<Permission> permissions_asked(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {Permission::Notifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {Permission::Location};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {Permission::ClipboardRead};
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return {};
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  if (webkit_user_media_permission_is_for_display_device(media)) return {Permission::ScreenSharing};
  std::vector<Permission> asked;
  if (webkit_user_media_permission_is_for_video_device(media)) asked.push_back(Permission::Camera);
  if (webkit_user_media_permission_is_for_audio_device(media)) asked.push_back(Permission::Microphone);
  return asked;
}

// The site the page shows, as the user knows it; none for pages without a host to name
// (about:blank, data:, files).
std::optional<std::string> site_of(WebKitWebView* view) {
  const gchar* uri = webkit_web_view_get_uri(view);
  WebKitSecurityOrigin* origin = uri ? webkit_security_origin_new_for_uri(uri) : nullptr;
  if (!origin) return std::nullopt;
  std::optional<std::string> site;
  const gchar* host = webkit_security_origin_get_host(origin);
  if (host && *host) {
    gchar* text = webkit_security_origin_to_string(origin);
    if (text) site = text;
    g_free(text);
  }
  webkit_security_origin_unref(origin);
  return site;
}

void settle(WebKitPermissionRequest* request, bool allowed) {
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

GList* origin_list(const std::vector<std::string>& sites) {
  GList* origins = nullptr;
  for (const auto& site : sites) {
    if (WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(site.c_str())) {
      origins = g_list_prepend(origins, origin);
    }
  }
  return origins;
}

void on_initialize_notification_permissions(WebKitWebContext* context, gpointer) {
  const SiteAnswers* answers = state_of<SiteAnswers>(context, answers_key);
  GList* allowed = origin_list(answers->permissions.sites(Permission::Notifications, true));
  GList* denied = origin_list(answers->permissions.sites(Permission::Notifications, false));
  webkit_web_context_initialize_notification_permissions(context, allowed, denied);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

void on_prompt_destroy(GtkWidget* bar, gpointer view) {
  std::erase(state_of<OpenPrompts>(view, prompts_key)->bars, bar);
  g_object_unref(view);
}

void ask(WebKitWebView* view, WebKitPermissionRequest* request, const std::string& site,
         const std::vector<Permission>& asked) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  // A private web view keeps nothing it is told.
  const bool keep = !webkit_web_view_is_ephemeral(view);
  g_object_ref(request);
  g_object_ref(context);
  GtkWidget* bar = question_bar(permission_question(site, asked), "Allow", "Deny",
                                [request, context, site, asked, keep](Reply reply) {
                                  // Gone unanswered, the request is denied but nothing is kept:
                                  // the user said nothing.
                                  if (reply != Reply::Unanswered && keep) {
                                    state_of<SiteAnswers>(context, answers_key)
                                        ->remember(site, asked, reply == Reply::Accepted);
                                  }
                                  settle(request, reply == Reply::Accepted);
                                  g_object_unref(request);
                                  g_object_unref(context);
                                });
  if (!show_page_bar(view, bar, BarEdge::Top)) return;
  state_of<OpenPrompts>(view, prompts_key)->bars.push_back(bar);
  // Held while the bar is up, so its list is still there when the bar goes with the view.
  g_object_ref(view);
  g_signal_connect(bar, "destroy", G_CALLBACK(on_prompt_destroy), view);
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  const SiteAnswers* answers = state_of<SiteAnswers>(webkit_web_view_get_context(view), answers_key);
  const auto site = site_of(view);
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    // The names of cameras and microphones go to sites that may use one, without a question.
    const bool may_use_one = answers && site &&
                             (answers->permissions.decision(*site, std::vector{Permission::Camera}) == true ||
                              answers->permissions.decision(*site, std::vector{Permission::Microphone}) == true);
    settle(request, may_use_one);
    return TRUE;
  }
  const auto asked = permissions_asked(request);
  // Other requests (pointer lock, media keys, storage access) keep the engine's own answer.
  if (asked.empty()) return FALSE;
  if (!answers || !site) {
    settle(request, false);
    return TRUE;
  }
  if (const auto decided = answers->permissions.decision(*site, asked)) {
    settle(request, *decided);
    return TRUE;
  }
  if (state_of<OpenPrompts>(view, prompts_key)->bars.size() >= open_questions_limit) {
    // Denied, and nothing kept: the user was not asked.
    std::fprintf(stderr, "a permission request was denied unasked: %zu questions are open already\n",
                 open_questions_limit);
    settle(request, false);
    return TRUE;
  }
  ask(view, request, *site, asked);
  return TRUE;
}

// What the page learns when it asks what it may do: what the user said, or that it must ask.
gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query, gpointer) {
  const auto permission = permission_named_by_pages(webkit_permission_state_query_get_name(query));
  if (!permission) return FALSE;
  const SiteAnswers* answers = state_of<SiteAnswers>(webkit_web_view_get_context(view), answers_key);
  gchar* origin = webkit_security_origin_to_string(webkit_permission_state_query_get_security_origin(query));
  const auto decided = answers && origin ? answers->permissions.decision(origin, std::vector{*permission})
                                         : std::nullopt;
  g_free(origin);
  webkit_permission_state_query_finish(query, !decided  ? WEBKIT_PERMISSION_STATE_PROMPT
                                              : *decided ? WEBKIT_PERMISSION_STATE_GRANTED
                                                         : WEBKIT_PERMISSION_STATE_DENIED);
  return TRUE;
}

// A new document: questions its predecessor asked have nobody left to answer for.
void on_prompting_document_replaced(WebKitWebView* view, WebKitLoadEvent load_event, gpointer) {
  if (load_event != WEBKIT_LOAD_COMMITTED) return;
  const auto bars = state_of<OpenPrompts>(view, prompts_key)->bars;
  for (GtkWidget* bar : bars) gtk_widget_destroy(bar);
}

}  // namespace

void remember_site_permissions(WebKitWebContext* context, const std::optional<std::filesystem::path>& data_folder) {
  auto* answers = attach_state<SiteAnswers>(context, answers_key);
  if (data_folder) {
    answers->file = *data_folder / site_permissions_file_name;
    answers->permissions = load_site_permissions(*answers->file);
  }
  g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(on_initialize_notification_permissions),
                   nullptr);
}

void ask_permissions(WebKitWebView* view) {
  attach_state<OpenPrompts>(view, prompts_key);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_prompting_document_replaced), nullptr);
}

}  // namespace questry::shell::gtk
