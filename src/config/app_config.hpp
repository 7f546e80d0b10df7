#pragma once
// The constant configuration built into the executable. Nothing here is read from disk.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/window_settings.hpp"

namespace questry::config {

// A policy text, or a map from directive name to its sources.
using ContentSecurityPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

// A header value: a text used unchanged, a list joined with ", ", or a map of name/value pairs.
using HeaderValue = std::variant<std::string, std::vector<std::string>, std::map<std::string, std::string>>;

// The extra response headers the app-local origin may carry, in their fixed order.
struct ResponseHeaders {
  std::optional<HeaderValue> access_control_allow_credentials;
  std::optional<HeaderValue> access_control_allow_headers;
  std::optional<HeaderValue> access_control_allow_methods;
  std::optional<HeaderValue> access_control_expose_headers;
  std::optional<HeaderValue> access_control_max_age;
  std::optional<HeaderValue> cross_origin_embedder_policy;
  std::optional<HeaderValue> cross_origin_opener_policy;
  std::optional<HeaderValue> cross_origin_resource_policy;
  std::optional<HeaderValue> permission_policy;
  std::optional<HeaderValue> service_worker_allowed;
  std::optional<HeaderValue> timing_allow_origin;
  std::optional<HeaderValue> x_content_type_options;
  std::optional<HeaderValue> bridge_custom_header;
};

struct AssetScopePattern {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  bool require_literal_leading_dot = false;
};

struct AssetProtocol {
  // Either a plain list of allowed paths or allow/deny lists.
  std::variant<std::vector<std::string>, AssetScopePattern> scope;
  bool enable = false;
};

// Pages talk to the host directly; there is no isolation pattern in this program.
enum class SecurityPattern { Brownfield };

struct SecuritySettings {
  std::optional<ContentSecurityPolicy> content_security_policy;
  std::optional<ContentSecurityPolicy> development_policy;
  bool freeze_prototype = false;
  // false, or the directive names that must not be modified.
  std::variant<bool, std::vector<std::string>> disable_asset_policy_modification = false;
  AssetProtocol asset_protocol;
  SecurityPattern pattern = SecurityPattern::Brownfield;
  std::vector<std::string> capabilities;
  std::optional<ResponseHeaders> response_headers;
};

struct TraySettings {
  std::string icon_path;
};

struct AppSection {
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  std::optional<TraySettings> tray_icon;
  bool macos_private_api = false;
  bool global_api_object = false;
  bool gtk_application_id = false;
};

struct BuildSettings {
  std::string frontend_source;
  std::optional<std::string> development_url;
  std::optional<std::string> runner;
  std::optional<std::string> before_development_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::vector<std::string>> features;
  std::vector<std::string> additional_watch_folders;
  bool strip_ungranted_commands = false;
};

struct WebviewInstallMode {
  enum class Kind { DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, FixedRuntime, Skip };
  Kind kind = Kind::DownloadBootstrapper;
  bool silent = true;
  std::string fixed_runtime_path;  // only for FixedRuntime
};

struct BundleSettings {
  std::vector<std::string> icons;
  std::optional<std::string> publisher;
  std::optional<std::string> homepage;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> license_file;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::vector<std::string> resources;
  std::vector<std::string> external_binaries;
  std::vector<std::string> file_associations;
  WebviewInstallMode webview_install_mode;
};

struct AppConfig {
  std::optional<std::string> schema;
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;
  AppSection app;
  BuildSettings build;
  BundleSettings bundle;
  // Each plugin's own settings, by plugin name.
  std::map<std::string, nlohmann::json> plugins;
};

}  // namespace questry::config
