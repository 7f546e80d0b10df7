#pragma once
#include <memory>
#include <vector>

#include "bridge/channel/channel_queue.hpp"
#include "shell/plugin.hpp"

namespace questry::bridge::plugins {

// The shell's built-in command modules in their registration order: path, event, window,
// webview, app, resources, image, menu, then the channel module serving `queue`.
std::vector<std::shared_ptr<shell::Plugin>> core_modules(ChannelQueue& queue);

}  // namespace questry::bridge::plugins
