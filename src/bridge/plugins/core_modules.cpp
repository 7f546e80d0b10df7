/*
 * Builds the shell's own command modules and returns them as one ordered list. Each module is
 * given the shared services it works on, so several modules can act on the same state: the
 * resource tables go to the resources, image and menu modules, and the window directory goes to
 * the window and menu modules. Nothing is registered here; that is left to the caller.
 */
#include "bridge/plugins/core_modules.hpp"

#include "bridge/channel/channel_plugin.hpp"
#include "bridge/events/event_plugin.hpp"
#include "bridge/plugins/app/app_plugin.hpp"
#include "bridge/plugins/app/bundle_type.hpp"
#include "bridge/plugins/image/image_plugin.hpp"
#include "bridge/plugins/menu/menu_plugin.hpp"
#include "bridge/plugins/path/path_plugin.hpp"
#include "bridge/plugins/resources/resources_plugin.hpp"
#include "bridge/plugins/window/window_plugin.hpp"
#include "bridge/init_scripts.hpp"

namespace questry::bridge::plugins {

std::vector<std::shared_ptr<Plugin>> core_modules(ChannelQueue& queue, EventBus& events,
                                                         window::WindowDirectory& windows,
                                                         const webview::WebviewHosts& webviews,
                                                         ResourceTables& resources,
                                                         const config::AppContext& context,
                                                         const shell::PlatformForms& platform,
                                                         os::EnvironmentReader environment) {
  // The order of the calls below is the order of the list. Plugin scripts are injected in
  // registration order, so moving a line can change which script a document runs first.
  std::vector<std::shared_ptr<Plugin>> modules;
  // The environment reader is moved into the folder lookup, so no later module can use it.
  modules.push_back(std::make_shared<path::PathPlugin>(
      path::FolderSources{os::folder_lookup(std::move(environment)), context.config.identifier, os::executable_folder()},
      path::process_current_directory, path_plugin_script(platform)));
  modules.push_back(std::make_shared<EventPlugin>(events));
  modules.push_back(std::make_shared<window::WindowPlugin>(windows, window_plugin_script(platform)));
  modules.push_back(std::make_shared<webview::WebviewPlugin>(webviews));
  modules.push_back(std::make_shared<AppPlugin>(context, bundle_marker()));
  modules.push_back(std::make_shared<ResourcesPlugin>(resources));
  modules.push_back(std::make_shared<ImagePlugin>(resources));
  modules.push_back(std::make_shared<menu::MenuPlugin>(resources, windows));
  modules.push_back(std::make_shared<ChannelPlugin>(queue));
  return modules;
}

}  // namespace questry::bridge::plugins
