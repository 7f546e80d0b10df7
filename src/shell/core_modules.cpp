#include "shell/core_modules.hpp"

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

namespace questry::shell {

std::vector<std::shared_ptr<bridge::Plugin>> core_modules(bridge::ChannelQueue& queue, bridge::EventBus& events,
                                                          bridge::plugins::window::WindowDirectory& windows,
                                                          const bridge::plugins::webview::WebviewHosts& webviews,
                                                          bridge::plugins::ResourceTables& resources,
                                                          const AppContext& context, const PlatformForms& platform,
                                                          os::EnvironmentReader environment) {
  using namespace bridge::plugins;
  std::vector<std::shared_ptr<bridge::Plugin>> modules;
  modules.push_back(std::make_shared<path::PathPlugin>(
      path::syntax_of(platform.path_rules),
      path::FolderSources{os::folder_lookup(std::move(environment)), context.config.identifier, os::executable_folder()},
      path::process_current_directory, bridge::path_plugin_script(platform)));
  modules.push_back(std::make_shared<bridge::EventPlugin>(events));
  modules.push_back(std::make_shared<window::WindowPlugin>(windows, bridge::window_plugin_script(platform)));
  modules.push_back(std::make_shared<webview::WebviewPlugin>(webviews));
  modules.push_back(std::make_shared<AppPlugin>(context.package_info, context.config.identifier, bundle_marker()));
  modules.push_back(std::make_shared<ResourcesPlugin>(resources));
  modules.push_back(std::make_shared<ImagePlugin>(resources));
  modules.push_back(std::make_shared<menu::MenuPlugin>(resources, windows));
  modules.push_back(std::make_shared<bridge::ChannelPlugin>(queue));
  return modules;
}

}  // namespace questry::shell
