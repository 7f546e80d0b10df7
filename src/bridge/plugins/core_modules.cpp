#include "bridge/plugins/core_modules.hpp"

#include "bridge/channel/channel_plugin.hpp"
#include "bridge/events/event_plugin.hpp"
#include "bridge/init_scripts.hpp"

namespace questry::bridge::plugins {
namespace {

// A module whose page-side part is a script; its commands come with the module itself.
class ScriptedModule final : public shell::Plugin {
 public:
  ScriptedModule(std::string name, std::optional<std::string> script) : Plugin(std::move(name)), script_(std::move(script)) {}
  std::optional<std::string> initialization_script() const override { return script_; }

 private:
  std::optional<std::string> script_;
};

}  // namespace

std::vector<std::shared_ptr<shell::Plugin>> core_modules(ChannelQueue& queue, EventBus& events) {
  const auto platform = ScriptPlatform::linux_scripts();
  std::vector<std::shared_ptr<shell::Plugin>> modules;
  modules.push_back(std::make_shared<ScriptedModule>("path", path_plugin_script(platform)));
  modules.push_back(std::make_shared<EventPlugin>(events));
  modules.push_back(std::make_shared<ScriptedModule>("window", window_plugin_script(platform)));
  for (const char* name : {"webview", "app", "resources", "image", "menu"}) {
    modules.push_back(std::make_shared<ScriptedModule>(name, std::nullopt));
  }
  modules.push_back(std::make_shared<ChannelPlugin>(queue));
  return modules;
}

}  // namespace questry::bridge::plugins
