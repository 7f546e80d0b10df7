#pragma once
// The command module "resources": lets the page release host objects it holds by id.
#include "bridge/plugins/resources/resource_table.hpp"
#include "bridge/plugin.hpp"

namespace questry::bridge::plugins {

class ResourcesPlugin final : public Plugin {
 public:
  // `tables` is shared with every module that hands out ids and outlives this one.
  explicit ResourcesPlugin(ResourceTables& tables);

  // close: "rid" (u32), searched in the caller's web view, window, then application table.
  bool handle(Invoke& invoke) override;

 private:
  ResourceTables& tables_;
};

}  // namespace questry::bridge::plugins
