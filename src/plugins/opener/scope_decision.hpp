#pragma once
// Whether the opener's scope lets a target be opened with a given program.
#include <optional>
#include <string>
#include <string_view>

#include "bridge/acl/scope.hpp"
#include "plugins/opener/scope_entry.hpp"

namespace questry::plugins::opener {

using OpenerScope = bridge::acl::ScopeValues<ScopeEntry>;

// A target as the scope sees it: a URL text, or a resolved path.
struct ScopeQuery {
  ScopeEntry::Kind kind = ScopeEntry::Kind::Url;
  std::string_view target;
  const std::optional<std::string>& with;
};

// Any matching deny entry refuses; otherwise a matching allow entry permits. An entry
// matches when it is of the query's kind, its pattern matches the whole target and its
// "app" admits `with`.
bool scope_permits(const OpenerScope& scope, const ScopeQuery& query, GlobOptions options);

}  // namespace questry::plugins::opener
