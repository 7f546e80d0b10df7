#include "shell/gtk/gtk_web_contexts.hpp"

#include <cstdio>

#include "config/built_in.hpp"
#include "shell/gtk/gtk_downloads.hpp"
#include "shell/gtk/gtk_permission_prompts.hpp"
#include "shell/gtk/gtk_webview.hpp"

namespace questry::shell::gtk {
namespace {

WebKitWebContext* new_context(const EngineSetup& setup) {
  if (!setup.data_folder) return WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default()));
  const std::string data = setup.data_folder->string();
  const std::string cache = (*setup.data_folder / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr);
  // Cookies are kept on disk too, so a signed-in dashboard stays signed in.
  const std::string cookies = (*setup.data_folder / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  if (setup.proxy) {
    const std::string proxy = setup.proxy->to_string();
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}

// Test builds accept their own certificate for the loopback host, and nothing else beyond the
// system's trust; builds users get have no such certificate.
void trust_test_certificate([[maybe_unused]] WebKitWebContext* context) {
#ifdef QUESTRY_TEST_TLS_CERTIFICATE
  GError* error = nullptr;
  if (GTlsCertificate* certificate = g_tls_certificate_new_from_file(QUESTRY_TEST_TLS_CERTIFICATE, &error)) {
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, "127.0.0.1");
    g_object_unref(certificate);
  } else {
    std::fprintf(stderr, "the test certificate could not be read: %s\n", error->message);
    g_error_free(error);
  }
#endif
}

#ifdef QUESTRY_TEST_TLS_CERTIFICATE
void on_load_started(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_STARTED) trust_test_certificate(webkit_web_view_get_context(view));
}
#endif

void scheme_request(WebKitURISchemeRequest* request, gpointer) {
  GtkNativeWebview* owner = GtkNativeWebview::of(webkit_uri_scheme_request_get_web_view(request));
  if (owner) {
    owner->serve(request);
    return;
  }
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "the web view is gone");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

GtkWebContexts::~GtkWebContexts() {
  if (automation_view_) g_object_remove_weak_pointer(G_OBJECT(automation_view_), reinterpret_cast<gpointer*>(&automation_view_));
  for (auto& [folder, context] : contexts_) g_object_unref(context);
}

WebKitWebContext* GtkWebContexts::context_for(const EngineSetup& setup, const std::string& keyed_channel_script) {
  if (const auto found = contexts_.find(setup.data_folder); found != contexts_.end()) return found->second;
  WebKitWebContext* context = new_context(setup);
  contexts_.emplace(setup.data_folder, context);
  webkit_web_context_set_web_extensions_directory(context, extension_folder_.c_str());
  trust_test_certificate(context);
  webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                 g_variant_new_string(keyed_channel_script.c_str()));
  guard_downloads(context, desktop_);
  remember_site_permissions(context, setup.data_folder);
  if (setup.language) {
    const gchar* languages[] = {setup.language->c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
  }
  if (setup.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  return context;
}

void GtkWebContexts::serve_scheme(WebKitWebContext* context, const std::string& scheme) {
  if (!served_schemes_[context].insert(scheme).second) return;
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), scheme_request, nullptr, nullptr);
  // Secure, so https pages may call it and its own pages get storage; CORS-enabled, so the
  // answers' Access-Control headers decide who may read them.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void GtkWebContexts::keep_test_trust([[maybe_unused]] WebKitWebView* view) {
#ifdef QUESTRY_TEST_TLS_CERTIFICATE
  // Once in a while the engine's network side starts without a certificate allowed as the
  // context was made (every later load of that run then refuses it); allowed again before each
  // load, it always holds.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_started), nullptr);
#endif
}

void GtkWebContexts::set_automation_view(WebKitWebView* view) {
  automation_view_ = view;
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&automation_view_));
}

void GtkWebContexts::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const std::string name(config::product_name);
  webkit_application_info_set_name(info, name.c_str());
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), self);
}

WebKitWebView* GtkWebContexts::on_automation_create_web_view(WebKitAutomationSession*, gpointer self) {
  return static_cast<GtkWebContexts*>(self)->automation_view_;
}

}  // namespace questry::shell::gtk
