#pragma once
// Commands that only the end-to-end test build carries, so tests can reach the dispatcher,
// large results and channels before the program's own commands need them.
#include <memory>

#include "shell/app_context.hpp"
#include "bridge/plugin.hpp"

namespace questry::e2e {

// The plugin "e2e": echo, big, stream, record, tables.
std::shared_ptr<bridge::Plugin> make_commands_plugin();

// The built-in context plus grants of the plugin's commands to local pages of `main`.
Result<shell::AppContext> context_with_commands(assets::AssetStore assets);

}  // namespace questry::e2e
