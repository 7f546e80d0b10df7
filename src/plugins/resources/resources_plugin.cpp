#include "plugins/resources/resources_plugin.hpp"

#include "bridge/invoke.hpp"

namespace questry::plugins {

ResourcesPlugin::ResourcesPlugin(ResourceTables& tables) : bridge::Plugin("resources"), tables_(tables) {}

bool ResourcesPlugin::handle(bridge::Invoke& invoke) {
  if (invoke.command() != "close") return false;
  const auto rid = invoke.arg<ResourceId>("rid");
  if (!rid) {
    invoke.reject(rid.error().message);
  } else if (!tables_.close(invoke.webview_label(), invoke.window_label(), *rid)) {
    invoke.reject(invalid_resource_text(*rid));
  } else {
    invoke.resolve(nullptr);
  }
  return true;
}

}  // namespace questry::plugins
