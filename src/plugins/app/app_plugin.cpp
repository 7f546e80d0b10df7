#include "plugins/app/app_plugin.hpp"

#include "bridge/invoke.hpp"
#include "plugins/app/bundle_type.hpp"

namespace questry::plugins {
namespace {

std::string version_text(const config::SemanticVersion& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre_release.empty()) text += "-" + version.pre_release;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

}  // namespace

AppPlugin::AppPlugin(config::PackageInfo package, std::string identifier, std::string_view bundle_marker)
    : bridge::Plugin("app"),
      package_(std::move(package)),
      identifier_(std::move(identifier)),
      bundle_marker_(bundle_marker) {}

bool AppPlugin::handle(bridge::Invoke& invoke) {
  const std::string& command = invoke.command();
  if (command == "name") {
    invoke.resolve(package_.name);
  } else if (command == "version") {
    invoke.resolve(version_text(package_.version));
  } else if (command == "shell_version") {
    invoke.resolve(shell_version);
  } else if (command == "identifier") {
    invoke.resolve(identifier_);
  } else if (command == "bundle_type") {
    const auto type = bundle_type_of(bundle_marker_);
    invoke.resolve(type ? bridge::Json(*type) : bridge::Json(nullptr));
  } else if (command == "supports_multiple_windows") {
    invoke.resolve(true);
  } else {
    return false;
  }
  return true;
}

}  // namespace questry::plugins
