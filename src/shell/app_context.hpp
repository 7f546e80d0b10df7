#pragma once
// Everything built into the executable, created once at start-up and then owned by the
// shell; nothing in it changes afterwards.
#include <optional>

#include "assets/asset_store.hpp"
#include "base/result.hpp"
#include "bridge/capability_set.hpp"
#include "config/app_config.hpp"
#include "config/icon.hpp"
#include "config/package_info.hpp"

namespace questry::shell {

struct AppContext {
  config::AppConfig config;
  assets::AssetStore assets;
  config::Icon default_window_icon;
  std::optional<config::Icon> app_icon;
  config::PackageInfo package_info;
  config::SecurityPattern pattern = config::SecurityPattern::Brownfield;
  bridge::CapabilitySet capabilities;
};

// Builds the context from the built-in values around `assets`, which the caller assembled;
// fails only if one of the values does not parse.
Result<AppContext> build_app_context(assets::AssetStore assets);

}  // namespace questry::shell
