/*
 * Decides a query by applying one matching rule to the deny list and then the allow list, so the
 * order of entries within a list does not affect the result.
 */
#include "plugins/opener/scope_decision.hpp"

#include <algorithm>

namespace questry::plugins::opener {

bool scope_permits(const OpenerScope& scope, const ScopeQuery& query, GlobOptions options) {
  const auto matches = [&](const ScopeEntry& entry) {
    return entry.kind == query.kind && entry.pattern.matches(query.target, options) && entry.app.admits(query.with);
  };
  return std::none_of(scope.deny.begin(), scope.deny.end(), matches) &&
         std::any_of(scope.allow.begin(), scope.allow.end(), matches);
}

}  // namespace questry::plugins::opener
