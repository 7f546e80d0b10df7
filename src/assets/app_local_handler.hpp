#pragma once
// Answers every request a web view makes to the app-local origin, from the AssetStore only.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_store.hpp"
#include "assets/content_policy.hpp"
#include "config/app_config.hpp"

namespace questry::assets {

struct AppLocalResponse {
  std::uint16_t status;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Reads only constant data, so requests may be answered concurrently; `random` must allow
// that too. The store and the settings must outlive the handler.
class AppLocalHandler {
 public:
  // Serves the URLs under `origin`, the app-local origin as the platform's engine writes it.
  AppLocalHandler(const AssetStore& store, const config::SecuritySettings& security, std::string origin,
                  RandomSource random);

  // Only the URL is looked at; the method, headers and body of the request do not matter.
  AppLocalResponse answer(std::string_view request_url, std::string_view webview_origin) const;

 private:
  Result<AppLocalResponse> serve(std::string_view request_url, std::string_view webview_origin) const;

  const AssetStore& store_;
  const config::SecuritySettings& security_;
  std::string origin_;
  RandomSource random_;
};

}  // namespace questry::assets
