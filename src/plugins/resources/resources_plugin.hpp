#pragma once
// The command module "resources": lets the page release host objects it holds by id.
#include "bridge/plugin.hpp"
#include "plugins/resources/resource_table.hpp"

namespace questry::plugins {

class ResourcesPlugin final : public bridge::Plugin {
 public:
  // `tables` is shared with every module that hands out ids and outlives this one.
  explicit ResourcesPlugin(ResourceTables& tables);

  // close: "rid" (u32), searched in the caller's web view, window, then application table.
  bool handle(bridge::Invoke& invoke) override;

 private:
  ResourceTables& tables_;
};

}  // namespace questry::plugins
