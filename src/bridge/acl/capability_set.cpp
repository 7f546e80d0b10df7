/*
 * Decides which grants let a command run for one sender, and moves the rules between sets. A
 * lookup checks denials first, then filters the command's allow grants by page origin and by
 * label, where either a web view or a window match is enough. Lookups and moves lock the same
 * mutex, which stays with its own object.
 */
#include "bridge/acl/capability_set.hpp"

#include <algorithm>

namespace questry::bridge::acl {
namespace {

// An empty list matches nothing, so a grant without web view patterns depends on its windows.
bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [&](const LabelPattern& pattern) { return pattern.matches(label); });
}

}  // namespace

CapabilitySet::CapabilitySet(CapabilitySet&& other) {
  const std::lock_guard lock(other.mutex_);
  take(other);
}

CapabilitySet& CapabilitySet::operator=(CapabilitySet&& other) {
  if (this != &other) {
    // Both mutexes are taken without risk of deadlock when two threads assign in opposite
    // directions. The self-check above keeps one mutex from being locked twice.
    const std::scoped_lock lock(mutex_, other.mutex_);
    take(other);
  }
  return *this;
}

// The caller must already hold the mutex of `other`.
void CapabilitySet::take(CapabilitySet& other) {
  manifests = std::move(other.manifests);
  allowed = std::move(other.allowed);
  denied = std::move(other.denied);
  grant_scopes = std::move(other.grant_scopes);
  plugin_scopes = std::move(other.plugin_scopes);
  app_acl = other.app_acl;
}

std::optional<std::vector<CommandGrant>> CapabilitySet::lookup_grants(std::string_view command,
                                                                      std::string_view window_label,
                                                                      std::string_view webview_label,
                                                                      const PageOrigin& origin) const {
  const std::lock_guard lock(mutex_);
  // A deny is matched on its context alone: it holds for every window and web view.
  if (const auto deny = denied.find(command); deny != denied.end() &&
      std::ranges::any_of(deny->second, [&](const CommandGrant& grant) { return grant.context.matches(origin); })) {
    return std::nullopt;
  }
  const auto allow = allowed.find(command);
  if (allow == allowed.end()) return std::nullopt;
  std::vector<CommandGrant> grants;
  for (const CommandGrant& grant : allow->second) {
    if (grant.context.matches(origin) &&
        (any_matches(grant.webviews, webview_label) || any_matches(grant.windows, window_label))) {
      grants.push_back(grant);  // a copy, so the lock is not held while the command runs
    }
  }
  // A caller gets either nothing or a list with at least one grant.
  if (grants.empty()) return std::nullopt;
  return grants;
}

}  // namespace questry::bridge::acl
