/*
 * Keeps plugins in registration order and hands them out as shared pointers. Lookups copy pointers
 * under the lock; walks over the whole list work on a snapshot, so plugin code run by a visit
 * never meets a held lock.
 */
#include "bridge/plugin_registry.hpp"

#include <algorithm>

namespace questry::bridge {

PluginRegistry::PluginRegistry(PluginRegistry&& other) noexcept {
  // Only the source needs locking: no other thread can know the new object yet.
  std::scoped_lock guard(other.lock_);
  plugins_ = std::move(other.plugins_);
}

void PluginRegistry::add(std::shared_ptr<Plugin> plugin) {
  std::scoped_lock guard(lock_);
  const auto same_name = std::ranges::find(plugins_, plugin->name(), &Plugin::name);
  if (same_name != plugins_.end()) {
    *same_name = std::move(plugin);
  } else {
    plugins_.push_back(std::move(plugin));
  }
}

std::shared_ptr<Plugin> PluginRegistry::find(std::string_view name) const {
  std::scoped_lock guard(lock_);
  const auto found = std::ranges::find(plugins_, name, &Plugin::name);
  return found == plugins_.end() ? nullptr : *found;
}

std::vector<std::shared_ptr<Plugin>> PluginRegistry::snapshot() const {
  std::scoped_lock guard(lock_);
  return plugins_;
}

void PluginRegistry::for_each(const std::function<bool(Plugin&)>& visit) const {
  // A plugin added or replaced during a visit shows up only in the next walk.
  for (const auto& plugin : snapshot()) {
    if (!visit(*plugin)) return;
  }
}

std::vector<std::string> PluginRegistry::names() const {
  std::vector<std::string> names;
  for (const auto& plugin : snapshot()) names.push_back(plugin->name());
  return names;
}

}  // namespace questry::bridge
