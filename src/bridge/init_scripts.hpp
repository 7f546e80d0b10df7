#pragma once
// The scripts every document of a web view runs before its own: the page side of the bridge.
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/platform_forms.hpp"

namespace questry::bridge {

struct InitScript {
  std::string script;
  // Recorded for web views that honour it; WebKitGTK runs every entry in every frame.
  bool main_frame_only;
};

// The invoke transport of the page's world; rendered once per run, shared by every web view. It
// holds no key: it sends through the keyed channel.
std::string render_invoke_script(const shell::PlatformForms& platform);

// The keyed channel, the one script that holds the run's invoke key: a function of a document
// id and an answer function, run by the web view host in every document in a script world of
// its own, out of reach of page scripts.
std::string render_keyed_channel_script(std::string_view invoke_key, const shell::PlatformForms& platform);

// The list of one web view: identity, invoke, metadata and bundle (main frame only), then each
// plugin script in the given order, wrapped in its own immediately called function.
std::vector<InitScript> assemble_init_scripts(const std::string& invoke_script, std::string_view window_label,
                                              std::string_view webview_label, bool freeze_prototype,
                                              bool use_https_scheme, const shell::PlatformForms& platform,
                                              const std::vector<std::string>& plugin_scripts);

// The scripts of the core path, event and window plugins, unwrapped.
std::string path_plugin_script(const shell::PlatformForms& platform);
std::string event_plugin_script();
std::string window_plugin_script(const shell::PlatformForms& platform);

}  // namespace questry::bridge
