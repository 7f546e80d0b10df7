#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "bridge/plugin.hpp"

namespace questry::bridge {

// The ordered plugin list, guarded by one lock taken for registration and for each lookup.
class PluginRegistry {
 public:
  PluginRegistry() = default;
  PluginRegistry(PluginRegistry&& other) noexcept;

  // A second registration under a name replaces the first in its place; the others keep
  // their order.
  void add(std::shared_ptr<Plugin> plugin);
  std::shared_ptr<Plugin> find(std::string_view name) const;
  // Calls `visit` for every plugin in registration order, stopping when it returns false.
  // The lock is not held during the calls, so a plugin may use the registry itself.
  void for_each(const std::function<bool(Plugin&)>& visit) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::shared_ptr<Plugin>> snapshot() const;

  mutable std::mutex lock_;
  std::vector<std::shared_ptr<Plugin>> plugins_;
};

}  // namespace questry::bridge
