#pragma once
// The command module "app": what the page may learn about the application itself.
#include <string>
#include <string_view>

#include "bridge/plugin.hpp"
#include "config/package_info.hpp"

namespace questry::plugins {

// The version of the desktop shell this program is built on.
inline constexpr std::string_view shell_version = "2.11.3";

class AppPlugin final : public bridge::Plugin {
 public:
  // `bundle_marker` is the executable's installer marker (see bundle_type.hpp).
  AppPlugin(config::PackageInfo package, std::string identifier, std::string_view bundle_marker);

  // name, version, shell_version, identifier, bundle_type and supports_multiple_windows;
  // the listener commands have no host side here and are left to the "not found" answer.
  bool handle(bridge::Invoke& invoke) override;

 private:
  config::PackageInfo package_;
  std::string identifier_;
  std::string bundle_marker_;
};

}  // namespace questry::plugins
