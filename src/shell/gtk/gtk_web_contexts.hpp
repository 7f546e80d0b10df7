#pragma once
#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "shell/engine_environment.hpp"
#include "shell/platform/platform.hpp"

namespace questry::shell::gtk {

// The engine's web contexts, one per data folder: where the site's profile lives, which
// schemes the host answers, and whether automation may drive the program.
class GtkWebContexts {
 public:
  // `extension_folder` holds the web-process extension every context loads; `desktop` opens
  // and shows the files they download.
  GtkWebContexts(std::filesystem::path extension_folder, Platform& desktop)
      : extension_folder_(std::move(extension_folder)), desktop_(desktop) {}
  GtkWebContexts(const GtkWebContexts&) = delete;
  GtkWebContexts& operator=(const GtkWebContexts&) = delete;
  ~GtkWebContexts();

  // A new context hands `keyed_channel_script` to the web-process extension of every web
  // process it starts; the script is the same for every web view of a run.
  WebKitWebContext* context_for(const EngineSetup& setup, const std::string& keyed_channel_script);
  // Routes the scheme's requests of this context to the requesting web view's handler.
  void serve_scheme(WebKitWebContext* context, const std::string& scheme);
  // Test builds: the web view's loads trust the test certificate, whatever the engine forgot.
  void keep_test_trust(WebKitWebView* view);
  // The web view a driver gets when its session asks for one.
  void set_automation_view(WebKitWebView* view);

 private:
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self);

  std::filesystem::path extension_folder_;
  Platform& desktop_;
  std::map<std::optional<std::filesystem::path>, WebKitWebContext*> contexts_;
  std::map<WebKitWebContext*, std::set<std::string>> served_schemes_;
  WebKitWebView* automation_view_ = nullptr;  // weak: cleared when the web view goes
};

}  // namespace questry::shell::gtk
