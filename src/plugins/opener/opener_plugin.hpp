#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/acl/scope.hpp"
#include "plugins/opener/scope_decision.hpp"
#include "shell/platform/platform.hpp"
#include "bridge/plugin.hpp"

namespace questry::plugins {

// Opens links and paths with the operating system on behalf of pages: the click script that
// turns new-window link clicks into open_url, and the scope-guarded commands open_url,
// open_path and reveal_item_in_dir.
class OpenerPlugin final : public bridge::Plugin {
 public:
  explicit OpenerPlugin(shell::Platform& platform) : Plugin("opener"), platform_(platform) {}

  std::optional<std::string> initialization_script() const override;
  // Reads the one setting, "requireLiteralLeadingDot" (a boolean; absent is false).
  Result<void> initialize(const nlohmann::json& settings) override;
  bool handle(bridge::Invoke& invoke) override;

 private:
  void open_url(bridge::Invoke& invoke);
  void open_path(bridge::Invoke& invoke);
  void reveal_item_in_dir(bridge::Invoke& invoke);

  // The call's grant entries followed by the plugin-wide ones.
  Result<opener::OpenerScope> scope_of(const bridge::Invoke& invoke);
  // Opens with the default handler when `with` is absent or "inAppBrowser".
  Result<void> open(const shell::OpenTarget& target, const std::optional<std::string>& with);

  shell::Platform& platform_;
  bool require_literal_leading_dot_ = false;
  // A run has one capability set; the cache is made for it on the first call that reads scopes.
  std::once_flag scope_cache_made_;
  std::unique_ptr<bridge::acl::ScopeCache<opener::ScopeEntry>> scope_cache_;
};

}  // namespace questry::plugins
