#pragma once
// The access rules of the page bridge: which commands may be invoked, from which windows
// and web views, by local or remote pages. Built once at start-up, constant afterwards.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "bridge/acl/label_pattern.hpp"
#include "bridge/acl/page_origin.hpp"

namespace questry::bridge::acl {

// Local pages, or remote pages whose URL matches a URL pattern. No URL-pattern engine is
// built in and no built-in grant is remote, so a remote context matches no page.
class GrantContext {
 public:
  static GrantContext local() { return GrantContext(std::nullopt); }
  static GrantContext remote(std::string url_pattern) { return GrantContext(std::move(url_pattern)); }

  bool is_local() const { return !url_pattern_; }
  bool matches(const PageOrigin& origin) const { return is_local() && origin.is_local(); }

 private:
  explicit GrantContext(std::optional<std::string> url_pattern) : url_pattern_(std::move(url_pattern)) {}
  std::optional<std::string> url_pattern_;
};

struct CommandGrant {
  GrantContext context = GrantContext::local();
  std::vector<LabelPattern> windows;
  std::vector<LabelPattern> webviews;
  // A key of CapabilitySet::grant_scopes.
  std::optional<std::uint64_t> scope_key;
};

using ScopeValue = nlohmann::json;

struct ScopeEntry {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;
};

struct PermissionDef {
  std::string identifier;
  // Command names without the plugin prefix.
  std::vector<std::string> allow_commands;
  std::vector<std::string> deny_commands;
  // An empty list stands for an absent one.
  ScopeEntry scope;
  std::optional<std::vector<std::string>> platforms;
  std::optional<std::uint32_t> version;
  std::optional<std::string> description;
};

struct PermissionBundle {
  std::string identifier;
  std::string description;
  // Identifiers of this manifest's permissions, or `<plugin key>:<identifier>` of another's.
  std::vector<std::string> permissions;
};

struct PermissionManifest {
  std::optional<PermissionBundle> default_bundle;
  std::map<std::string, PermissionDef, std::less<>> permissions;
  std::map<std::string, PermissionBundle, std::less<>> bundles;
  std::optional<nlohmann::json> scope_schema;
};

class CapabilitySet {
 public:
  CapabilitySet() = default;
  // The context holding the set is moved between threads at start-up; a moved set gets
  // the data and a mutex of its own.
  CapabilitySet(CapabilitySet&& other);
  CapabilitySet& operator=(CapabilitySet&& other);

  // The program's rules: the core:default commands for local pages in window `main`.
  static Result<CapabilitySet> built_in();

  // The grants letting `command` run for this sender, copied out so the lock is released
  // before the command runs; none when a deny applies or no allow grant fits.
  std::optional<std::vector<CommandGrant>> lookup_grants(std::string_view command, std::string_view window_label,
                                                         std::string_view webview_label, const PageOrigin& origin) const;

  // Filled before the set is shared and only read afterwards. Keys of `allowed` and
  // `denied` are full command names; `manifests` and `plugin_scopes` are keyed by plugin.
  std::map<std::string, PermissionManifest, std::less<>> manifests;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> allowed;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> denied;
  std::map<std::uint64_t, ScopeEntry> grant_scopes;
  std::map<std::string, ScopeEntry, std::less<>> plugin_scopes;
  // Whether the application declares a manifest of its own; if so its own commands are checked too.
  bool app_acl = false;

 private:
  void take(CapabilitySet& other);

  mutable std::mutex mutex_;
};

}  // namespace questry::bridge::acl
