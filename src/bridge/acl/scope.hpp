#pragma once
// Scope values of a command, converted into the command's own scope type on first use and
// kept, since the capability set never changes.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "bridge/acl/capability_set.hpp"

namespace questry::bridge::acl {

template <typename T>
struct ScopeValues {
  std::vector<T> allow;
  std::vector<T> deny;
};

template <typename T>
using ScopeConverter = std::function<Result<T>(const ScopeValue&)>;

// Reads a scope value through T's JSON conversion.
template <typename T>
Result<T> from_scope_value(const ScopeValue& value) {
  try {
    return value.template get<T>();
  } catch (const nlohmann::json::exception& error) {
    return fail(error.what());
  }
}

// The non-generic steps the cache relies on.
namespace scope_detail {
// Fails for an id without an entry, which only a malformed set has.
Result<const ScopeEntry*> grant_entry(const CapabilitySet& capabilities, std::uint64_t id);
// An empty entry when the plugin has none.
const ScopeEntry& plugin_entry(const CapabilitySet& capabilities, std::string_view plugin_key);
Error conversion_error(const Error& reason);
}  // namespace scope_detail

// One cache per scope type, serving one capability set; shared by the threads running
// commands. Failed conversions are not kept: they fail again on the next request.
template <typename T>
class ScopeCache {
 public:
  explicit ScopeCache(const CapabilitySet& capabilities, ScopeConverter<T> convert = from_scope_value<T>)
      : capabilities_(capabilities), convert_(std::move(convert)) {}

  // The values of the grants that travelled with a request, concatenated in grant order.
  Result<ScopeValues<T>> grant_scope_values(const std::optional<std::vector<CommandGrant>>& grants) {
    ScopeValues<T> out;
    if (!grants) return out;
    const std::lock_guard lock(mutex_);
    for (const CommandGrant& grant : *grants) {
      if (!grant.scope_key) continue;
      auto values =
          cached(by_id_, *grant.scope_key, [&] { return scope_detail::grant_entry(capabilities_, *grant.scope_key); });
      if (!values) return std::unexpected(values.error());
      out.allow.insert(out.allow.end(), (*values)->allow.begin(), (*values)->allow.end());
      out.deny.insert(out.deny.end(), (*values)->deny.begin(), (*values)->deny.end());
    }
    return out;
  }

  // The values applying to every command of a plugin (`__app-acl__` for the application's own).
  Result<ScopeValues<T>> plugin_scope_values(std::string_view plugin_key) {
    const std::lock_guard lock(mutex_);
    auto values = cached(by_key_, plugin_key, [&]() -> Result<const ScopeEntry*> {
      return &scope_detail::plugin_entry(capabilities_, plugin_key);
    });
    if (!values) return std::unexpected(values.error());
    return **values;
  }

  // The scope one command call runs under: its grants' values followed by the plugin's own.
  Result<ScopeValues<T>> command_scope_values(const std::optional<std::vector<CommandGrant>>& grants,
                                              std::string_view plugin_key) {
    auto values = grant_scope_values(grants);
    if (!values) return values;
    const auto plugin = plugin_scope_values(plugin_key);
    if (!plugin) return plugin;
    values->allow.insert(values->allow.end(), plugin->allow.begin(), plugin->allow.end());
    values->deny.insert(values->deny.end(), plugin->deny.begin(), plugin->deny.end());
    return values;
  }

 private:
  template <typename Map, typename Key, typename FindEntry>
  Result<const ScopeValues<T>*> cached(Map& cache, const Key& key, const FindEntry& find_entry) {
    if (const auto hit = cache.find(key); hit != cache.end()) return &hit->second;
    const auto entry = find_entry();
    if (!entry) return std::unexpected(entry.error());
    ScopeValues<T> values;
    for (const auto& [from, to] : {std::pair{&(*entry)->allow, &values.allow}, std::pair{&(*entry)->deny, &values.deny}}) {
      for (const ScopeValue& value : *from) {
        auto converted = convert_(value);
        if (!converted) return std::unexpected(scope_detail::conversion_error(converted.error()));
        to->push_back(std::move(*converted));
      }
    }
    return &cache.emplace(typename Map::key_type(key), std::move(values)).first->second;
  }

  const CapabilitySet& capabilities_;
  ScopeConverter<T> convert_;
  std::mutex mutex_;
  std::map<std::uint64_t, ScopeValues<T>> by_id_;
  std::map<std::string, ScopeValues<T>, std::less<>> by_key_;
};

}  // namespace questry::bridge::acl
