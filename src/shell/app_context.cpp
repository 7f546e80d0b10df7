#include "shell/app_context.hpp"

#include "config/built_in.hpp"

namespace questry::shell {

Result<AppContext> build_app_context(assets::AssetStore assets) {
  using namespace config;
  auto built_in = built_in_app_config();
  if (!built_in) return std::unexpected(built_in.error());
  auto version = SemanticVersion::parse(version_text);
  if (!version) return std::unexpected(version.error());
  auto capabilities = bridge::CapabilitySet::built_in();
  if (!capabilities) return std::unexpected(capabilities.error());

  AppContext context;
  context.config = std::move(*built_in);
  context.assets = assets;
  context.default_window_icon = Icon{default_window_icon_rgba, 32, 32};
  context.package_info = PackageInfo{std::string(product_name), std::move(*version), std::string(authors),
                                     std::string(description), std::string(package_name)};
  context.capabilities = std::move(*capabilities);
  return context;
}

}  // namespace questry::shell
