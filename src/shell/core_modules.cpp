#include "shell/core_modules.hpp"

#include "bridge/channel/channel_plugin.hpp"
#include "bridge/events/event_plugin.hpp"
#include "bridge/init_scripts.hpp"
#include "plugins/app/app_plugin.hpp"
#include "plugins/app/bundle_type.hpp"
#include "plugins/image/image_plugin.hpp"
#include "plugins/menu/menu_plugin.hpp"
#include "plugins/path/path_plugin.hpp"
#include "plugins/resources/resources_plugin.hpp"
#include "plugins/window/window_plugin.hpp"

namespace questry::shell {

std::vector<std::shared_ptr<bridge::Plugin>> core_modules(bridge::ChannelQueue& queue, bridge::EventBus& events,
                                                          bridge::WindowDirectory& windows,
                                                          const plugins::webview::WebviewHosts& webviews,
                                                          plugins::ResourceTables& resources,
                                                          const AppContext& context, const PlatformForms& platform,
                                                          os::EnvironmentReader environment) {
  std::vector<std::shared_ptr<bridge::Plugin>> modules;
  modules.push_back(
      std::make_shared<plugins::PathPlugin>(path::syntax_of(platform.path_rules),
                                            plugins::FolderSources{os::folder_lookup(std::move(environment)),
                                                                   context.config.identifier, os::executable_folder()},
                                            plugins::process_current_directory, bridge::path_plugin_script(platform)));
  modules.push_back(std::make_shared<bridge::EventPlugin>(events));
  modules.push_back(std::make_shared<plugins::window::WindowPlugin>(windows, bridge::window_plugin_script(platform)));
  modules.push_back(std::make_shared<plugins::webview::WebviewPlugin>(webviews));
  modules.push_back(
      std::make_shared<plugins::AppPlugin>(context.package_info, context.config.identifier, plugins::bundle_marker()));
  modules.push_back(std::make_shared<plugins::ResourcesPlugin>(resources));
  modules.push_back(std::make_shared<plugins::ImagePlugin>(resources));
  modules.push_back(std::make_shared<plugins::menu::MenuPlugin>(resources, windows));
  modules.push_back(std::make_shared<bridge::ChannelPlugin>(queue));
  return modules;
}

}  // namespace questry::shell
