#pragma once
#include <memory>
#include <vector>

#include "bridge/channel/channel_queue.hpp"
#include "bridge/events/event_bus.hpp"
#include "bridge/plugin.hpp"
#include "bridge/window_directory.hpp"
#include "os/known_folders.hpp"
#include "plugins/resources/resource_table.hpp"
#include "plugins/webview/webview_plugin.hpp"
#include "shell/app_context.hpp"

namespace questry::shell {

// The shell's built-in command modules in their registration order: path, event, window,
// webview, app, resources, image, menu, then the channel module serving `queue`; the event
// module works on `events`, the window, webview and menu modules on `windows` and `webviews`,
// the resources, image and menu modules share `resources`, the app and path modules answer
// from `context` and `environment`; the path and window scripts are told `forms`.
std::vector<std::shared_ptr<bridge::Plugin>> core_modules(bridge::ChannelQueue& queue, bridge::EventBus& events,
                                                          bridge::WindowDirectory& windows,
                                                          const plugins::webview::WebviewHosts& webviews,
                                                          plugins::ResourceTables& resources,
                                                          const AppContext& context, const PlatformForms& forms,
                                                          os::EnvironmentReader environment);

}  // namespace questry::shell
