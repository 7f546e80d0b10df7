/*
 * Looks up the raw scope entries that ScopeCache converts, treating a missing grant id as an error
 * but a missing plugin as an empty scope.
 */
#include "bridge/acl/scope.hpp"

namespace questry::bridge::acl::scope_detail {

Result<const ScopeEntry*> grant_entry(const CapabilitySet& capabilities, std::uint64_t id) {
  const auto entry = capabilities.grant_scopes.find(id);
  if (entry == capabilities.grant_scopes.end()) return fail("no scope defined for id " + std::to_string(id));
  return &entry->second;
}

const ScopeEntry& plugin_entry(const CapabilitySet& capabilities, std::string_view plugin_key) {
  // Static because callers receive a reference, and ScopeCache takes its address.
  static const ScopeEntry none;
  const auto entry = capabilities.plugin_scopes.find(plugin_key);
  return entry == capabilities.plugin_scopes.end() ? none : entry->second;
}

Error conversion_error(const Error& reason) { return Error{"error deserializing scope: " + reason.message}; }

}  // namespace questry::bridge::acl::scope_detail
