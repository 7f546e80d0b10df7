#pragma once
#include <memory>
#include <vector>

#include "shell/plugin.hpp"

namespace questry::bridge::plugins {

// The shell's built-in command modules in their registration order: path, event, window,
// webview, app, resources, image, menu, then the channel module.
std::vector<std::shared_ptr<shell::Plugin>> core_modules();

}  // namespace questry::bridge::plugins
